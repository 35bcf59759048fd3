// Head pose: three angles in degrees from a linear regression on seven points
// of the 68-point set.
#pragma once
#include "gpuimg/ZemImgMat.h"

// 68-point indices of the pose features: the four eye corners, the nose tip
// and the two mouth corners.
extern const int g_poseLandmarkIndices[7];
// 15 x 3, row by row: row r multiplies feature r, the columns give the angles.
extern const float g_poseRegressionTable[45];

// result = a x b for 32-bit float one-channel images; the inner dimension is
// a's column count.
void MatMultiply(const ZemImgUtil::Mat& a, const ZemImgUtil::Mat& b, ZemImgUtil::Mat* result);
