// Hand-over of a frame to face detection and collection of its results.
#pragma once
#include "gpuimg/ZemImgMat.h"

// Hands over the detection image (8-bit RGB) and the factor from its pixels
// to the frame's. The frame stays alive and unchanged until
// CollectFaceDetection returns.
void DispatchFaceDetection(ZemImgUtil::Mat* frame, float scale);

// Makes the published face results current for stage B and the queries.
void CollectFaceDetection();
