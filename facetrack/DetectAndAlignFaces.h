// The one entry into face tracking for a frame, and the results it publishes:
// per face the two landmark sets, the rectangle and the head pose, in frame
// pixels with y counted from the frame's bottom.
#pragma once
#include <vector>

#include "facetrack/FaceTrack.h"
#include "gpuimg/ZemImgMat.h"

// One list of floats per face, faces in the detector's order.
using FaceValueLists = std::vector<std::vector<float>>;

// Tracks the faces of an 8-bit RGB image with the process's tracker and
// appends their results to the four (empty) lists; scale takes the image's
// pixels to the frame's. True when a face was found.
bool DetectAndAlignFaces(const ZemImgUtil::Mat* image, FaceValueLists* landmarks68, FaceValueLists* landmarks81,
                         FaceValueLists* poses, std::vector<FaceRect>* rects, float scale);

// Appends the results of the faces the landmarker marked, with y turned to
// count from the bottom of a frame frameHeight pixels high.
void AppendFaceResults(const FaceTrackList& tracks, int frameHeight, FaceValueLists* landmarks68,
                       FaceValueLists* landmarks81, FaceValueLists* poses, std::vector<FaceRect>* rects);
