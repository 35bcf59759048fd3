// Hand-over of a frame to face detection and collection of its results.
//
// Optimisation modes 0 and 1 detect every frame on a thread of its own, which
// collection joins, so the next stage sees that frame's faces. Any other mode
// posts the frame to one persistent worker that detects the latest posted
// frame every 60 ms; collection takes its latest results without waiting.
#pragma once
#include "gpuimg/ZemImgMat.h"

// Hands over the detection image (8-bit RGB) and the factor from its pixels
// to the frame's. In modes 0 and 1 the frame stays alive and unchanged until
// CollectFaceDetection returns; otherwise it is copied.
void DispatchFaceDetection(ZemImgUtil::Mat* frame, float scale);

// Makes the published face results current for stage B and the queries. It
// follows the mode read by the dispatch of the same frame.
void CollectFaceDetection();

// Body of every detection thread: one frame, or the persistent worker's
// cycles when no frame is given.
void FaceDetectionThreadMain(ZemImgUtil::Mat* frame, float scale);

// Asks a running worker to stop after its current sleep and joins whatever
// detection thread is running.
void StopDetectionThread();

// The last of the tracking globals: going first at unload, it ends the
// detection thread before anything the thread uses is destroyed.
struct DetectionThreadGuard {
  DetectionThreadGuard() = default;
  DetectionThreadGuard(const DetectionThreadGuard&) = delete;
  DetectionThreadGuard& operator=(const DetectionThreadGuard&) = delete;
  ~DetectionThreadGuard() { StopDetectionThread(); }
};
