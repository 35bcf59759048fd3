// Hand-over between the render thread and the persistent detection worker:
// the latest posted frame one way, the latest published results the other.
// Each mutex is held only for a copy, and never both at once.
#pragma once
#include <memory>
#include <mutex>
#include <vector>

#include "facetrack/DetectAndAlignFaces.h"
#include "gpuimg/ZemImgMat.h"

class DetectionExchange {
 public:
  DetectionExchange() = default;
  DetectionExchange(const DetectionExchange&) = delete;
  DetectionExchange& operator=(const DetectionExchange&) = delete;

  // Replaces the pending frame by a deep copy of frame; a null frame is ignored.
  // Called by one thread at a time (the render thread).
  void PostFrame(const ZemImgUtil::Mat* frame, const float* scale);
  // Hands out a deep copy of the pending frame and its scale, into *copy's
  // own buffer when it has one; without a pending frame, *copy is left empty
  // and *scale unchanged. The pending frame stays, so the same frame is
  // detected again until a newer one is posted.
  void TakeFrame(std::unique_ptr<ZemImgUtil::Mat>* copy, float* scale);
  // Replaces the published results.
  void PublishResults(const FaceValueLists& newPoses, const FaceValueLists& newLandmarks68,
                      const FaceValueLists& newLandmarks81, const std::vector<FaceRect>& newRects, bool found);
  // Copies the latest published results out, replacing the caller's lists.
  void TakeResults(FaceValueLists* outPoses, FaceValueLists* outLandmarks68, FaceValueLists* outLandmarks81,
                   std::vector<FaceRect>* outRects, bool* outFacesDetected);

  std::unique_ptr<ZemImgUtil::Mat> pendingFrame;
  // The frame pending before the last post, whose buffer the next post
  // fills: posts of one size then allocate nothing.
  std::unique_ptr<ZemImgUtil::Mat> spareFrame;
  float pendingScale = 1.0f;
  std::mutex frameMutex;
  std::mutex resultMutex;
  FaceValueLists poses;
  FaceValueLists landmarks68;
  FaceValueLists landmarks81;
  std::vector<FaceRect> rects;
  bool facesDetected = false;
};
