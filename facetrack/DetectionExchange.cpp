#include "facetrack/DetectionExchange.h"

namespace {

std::unique_ptr<ZemImgUtil::Mat> DeepCopy(const ZemImgUtil::Mat& image) {
  return std::make_unique<ZemImgUtil::Mat>(image.rows, image.cols, image.type, image.data);
}

}  // namespace

void DetectionExchange::PostFrame(const ZemImgUtil::Mat* frame, const float* scale) {
  if (!frame) return;
  // The copy is made outside the lock, so the worker never waits for it.
  std::unique_ptr<ZemImgUtil::Mat> copy = DeepCopy(*frame);
  std::lock_guard<std::mutex> lock(frameMutex);
  pendingFrame.swap(copy);
  pendingScale = *scale;
}

void DetectionExchange::TakeFrame(std::unique_ptr<ZemImgUtil::Mat>* copy, float* scale) {
  std::lock_guard<std::mutex> lock(frameMutex);
  copy->reset();
  if (!pendingFrame) return;
  *copy = DeepCopy(*pendingFrame);
  *scale = pendingScale;
}

void DetectionExchange::PublishResults(const FaceValueLists& newPoses, const FaceValueLists& newLandmarks68,
                                       const FaceValueLists& newLandmarks81, const std::vector<FaceRect>& newRects,
                                       bool found) {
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
