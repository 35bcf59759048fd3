/*
 * Passes frames and results between two threads by deep copy, so that neither side works on memory
 * the other may overwrite.
 */
#include "facetrack/DetectionExchange.h"

namespace {

// A deep copy into *copy, reusing its buffer when it has one.
void CopyInto(const ZemImgUtil::Mat& image, std::unique_ptr<ZemImgUtil::Mat>* copy) {
  if (!*copy) *copy = std::make_unique<ZemImgUtil::Mat>();
  (*copy)->Create(image.rows, image.cols, image.type, image.data);
}

}  // namespace

void DetectionExchange::PostFrame(const ZemImgUtil::Mat* frame, const float* scale) {
  if (!frame) return;
  // The copy is made outside the lock, so the worker never waits for it.
  CopyInto(*frame, &spareFrame);
  std::lock_guard<std::mutex> lock(frameMutex);
  // Only pointers change places here. The older frame lands in spareFrame, which is written
  // without the lock, so two posts at once would race on it.
  pendingFrame.swap(spareFrame);
  pendingScale = *scale;
}

void DetectionExchange::TakeFrame(std::unique_ptr<ZemImgUtil::Mat>* copy, float* scale) {
  std::lock_guard<std::mutex> lock(frameMutex);
  if (!pendingFrame) {
    // Nothing has been posted yet: the empty copy makes the worker skip detection this cycle.
    copy->reset();
    return;
  }
  // Copied under the lock, since later posts move this buffer to spareFrame and overwrite it.
  CopyInto(*pendingFrame, copy);
  *scale = pendingScale;
}

void DetectionExchange::PublishResults(const FaceValueLists& newPoses, const FaceValueLists& newLandmarks68,
                                       const FaceValueLists& newLandmarks81, const std::vector<FaceRect>& newRects,
                                       bool found) {
  // One lock spans all five, so a reader never pairs one detection's rectangles with another's
  // landmarks.
  std::lock_guard<std::mutex> lock(resultMutex);
  poses = newPoses;
  landmarks68 = newLandmarks68;
  landmarks81 = newLandmarks81;
  rects = newRects;
  facesDetected = found;
}

void DetectionExchange::TakeResults(FaceValueLists* outPoses, FaceValueLists* outLandmarks68,
                                    FaceValueLists* outLandmarks81, std::vector<FaceRect>* outRects,
                                    bool* outFacesDetected) {
  std::lock_guard<std::mutex> lock(resultMutex);
  *outPoses = poses;
  *outLandmarks68 = landmarks68;
  *outLandmarks81 = landmarks81;
  *outRects = rects;
  *outFacesDetected = facesDetected;
}
