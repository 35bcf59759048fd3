#include "facetrack/FaceDetection.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "facetrack/DetectAndAlignFaces.h"
#include "facetrack/DetectionExchange.h"
#include "sdk/ExportGuard.h"
#include "sdk/SdkGlobals.h"

namespace {

constexpr std::chrono::milliseconds kWorkerPause{60};

bool IsPerFrameMode(int mode) { return mode == 0 || mode == 1; }

// Set by a worker as it returns. A worker ends when it sees mode 0 or 1 after
// a sleep; if the mode is back to a worker mode before any per-frame dispatch
// has joined it, the next dispatch must join it and start a new one, or
// detection would stop for good.
std::atomic<bool> g_bDetectionWorkerEnded{false};

DetectionExchange& Exchange() {
  if (!g_detectionExchange) g_detectionExchange = std::make_unique<DetectionExchange>();
  return *g_detectionExchange;
}

void StartDetectionThread(ZemImgUtil::Mat* frame, float scale) {
  // A thread left unjoined must not be dropped: destroying it would abort.
  if (g_detectionThread && g_detectionThread->joinable()) StopDetectionThread();
  g_detectionThread = std::make_shared<std::thread>(FaceDetectionThreadMain, frame, scale);
}

void DetectOneFrame(const ZemImgUtil::Mat* frame, float scale) {
  g_bFacesDetected = false;
  g_facePoses.clear();
  g_faceLandmarks68.clear();
  g_faceLandmarks81.clear();
  g_faceRects.clear();
  g_bFacesDetected =
      DetectAndAlignFaces(frame, &g_faceLandmarks68, &g_faceLandmarks81, &g_facePoses, &g_faceRects, scale);
}

void RunDetectionWorker(float scale) {
  // One copy for the worker's life: frames of one size reuse its buffer.
  std::unique_ptr<ZemImgUtil::Mat> copy;
  for (;;) {
    DetectionExchange& exchange = Exchange();
    exchange.TakeFrame(&copy, &scale);
    if (copy) {
      FaceValueLists landmarks68, landmarks81, poses;
      std::vector<FaceRect> rects;
      const bool found = DetectAndAlignFaces(copy.get(), &landmarks68, &landmarks81, &poses, &rects, scale);
      exchange.PublishResults(poses, landmarks68, landmarks81, rects, found);
    }
    std::this_thread::sleep_for(kWorkerPause);
    if (IsPerFrameMode(g_optimizationMode) || g_bDetectionWorkerStopRequested) {
      g_bDetectionWorkerEnded = true;
      return;
    }
  }
}

}  // namespace

void DispatchFaceDetection(ZemImgUtil::Mat* frame, float scale) {
  const int mode = g_optimizationMode;
  g_dispatchedDetectionMode = mode;
  if (IsPerFrameMode(mode)) {
    if (g_bDetectionWorkerStarted) StopDetectionThread();
    StartDetectionThread(frame, scale);
    return;
  }
  Exchange().PostFrame(frame, &scale);
  if (g_bDetectionWorkerStarted && g_bDetectionWorkerEnded) StopDetectionThread();
  if (!g_bDetectionWorkerStarted) {
    g_bDetectionWorkerEnded = false;
    StartDetectionThread(nullptr, 1.0f);
    g_bDetectionWorkerStarted = true;
  }
}

void CollectFaceDetection() {
  if (IsPerFrameMode(g_dispatchedDetectionMode)) {
    if (g_detectionThread && g_detectionThread->joinable()) g_detectionThread->join();
    return;
  }
  bool found = false;
  Exchange().TakeResults(&g_facePoses, &g_faceLandmarks68, &g_faceLandmarks81, &g_faceRects, &found);
  g_bFacesDetected = found;
}

void FaceDetectionThreadMain(ZemImgUtil::Mat* frame, float scale) {
  // An exception leaving a thread ends the host's process: a detection that
  // fails finds no faces, and a failed worker counts as ended so that the
  // next frame starts another.
  GuardVoidExport("face detection", [&] {
    if (frame) {
      DetectOneFrame(frame, scale);
      return;
    }
    try {
      RunDetectionWorker(scale);
    } catch (...) {
      g_bDetectionWorkerEnded = true;
      throw;
    }
  });
}

void StopDetectionThread() {
  if (g_detectionThread && g_detectionThread->joinable()) {
    g_bDetectionWorkerStopRequested = true;
    g_detectionThread->join();
    g_bDetectionWorkerStopRequested = false;
  }
  g_bDetectionWorkerStarted = false;
}
