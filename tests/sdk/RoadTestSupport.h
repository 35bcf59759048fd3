// Shared set-up of the frame-road tests: the library's own environment with
// every beauty level at 0, so that a frame passes the stages unchanged.
#pragma once
#include <gtest/gtest.h>

#include "sdk/QMZARSDK.h"
#include "tests/support/GLTestSupport.h"

namespace testgl {

class RoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QMZARSDKInitOpenglEnvironment(64, 64));
    QMZARSDKSetSkinSmoothParam(0);
    QMZARSDKSetWhiteSkinParam(0);
    QMZARSDKSetRedFaceParam(0);
  }
  void TearDown() override { QMZARSDKDestroyOpenglEnvironment(); }
};

// Rows of packed RGB in reverse order.
inline Bytes ReverseRows(const Bytes& rgb, int width, int height) {
  Bytes out(rgb.size());
  const size_t row = static_cast<size_t>(width) * 3;
  for (int y = 0; y < height; ++y) std::copy_n(&rgb[y * row], row, &out[(height - 1 - y) * row]);
  return out;
}

// Mirrors every row of packed RGB left-right.
inline Bytes MirrorColumns(const Bytes& rgb, int width, int height) {
  Bytes out(rgb.size());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      std::copy_n(&rgb[(static_cast<size_t>(y) * width + x) * 3], 3,
                  &out[(static_cast<size_t>(y) * width + (width - 1 - x)) * 3]);
  return out;
}

}  // namespace testgl
