// Shared set-up of the tests that detect real faces: the models of the demo
// root, and photographs loaded as 8-bit RGB frames.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "gpuimg/PngLoader.h"
#include "gpuimg/ZemImgMat.h"
#include "sdk/QMZARSDK.h"

namespace facetest {

// Loads the two models once for the process, as a host does.
inline void LoadModels() {
  QMZARSDKSetRootDirectory(QMZ_DEMO_ROOT);
  QMZARSDKInitialization("", "", "");
}

// A photograph as the frame a host hands over: RGB rows, top row first.
inline void LoadPhoto(const std::string& path, ZemImgUtil::Mat* out) {
  LoadPngToMat(out, path);
  ASSERT_EQ(out->type, 2) << path;
  ASSERT_GT(out->rows, 0) << path;
}

// Waits until condition holds or seconds have passed; the final answer.
template <typename Condition>
bool WaitFor(Condition condition, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// How many detections printed their closing line in text.
inline int CountDetections(const std::string& text) {
  int count = 0;
  for (size_t at = text.find("111 size= "); at != std::string::npos; at = text.find("111 size= ", at + 1)) ++count;
  return count;
}

}  // namespace facetest
