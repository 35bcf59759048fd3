// Timing helpers of the benchmark programs: GPU work is bound by glFinish, and
// each figure is the median of many repetitions.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "gpuimg/GLHeaders.h"
#include "sdk/QMZARSDK.h"

namespace bench {

inline double NowMs() {
  using Clock = std::chrono::steady_clock;
  return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

// Milliseconds of one run of work, the GPU drained before and after.
template <typename Work>
double TimeGpuMs(Work work) {
  glFinish();
  const double start = NowMs();
  work();
  glFinish();
  return NowMs() - start;
}

// Deterministic RGB frame with some texture, so that nothing compresses away.
inline std::vector<uint8_t> TestFrame(int width, int height) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>((i * 2654435761u) >> 24);
  return rgb;
}

// A photo of packed RGB bytes tiled over a frame, every other tile mirrored,
// so that no seam cuts through the picture's content.
inline std::vector<uint8_t> TiledPhoto(const uint8_t* photo, int photoWidth, int photoHeight, int width,
                                       int height) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int tileX = x / photoWidth, tileY = y / photoHeight;
      int px = x % photoWidth, py = y % photoHeight;
      if (tileX % 2) px = photoWidth - 1 - px;
      if (tileY % 2) py = photoHeight - 1 - py;
      std::copy_n(&photo[(static_cast<size_t>(py) * photoWidth + px) * 3], 3,
                  &rgb[(static_cast<size_t>(y) * width + x) * 3]);
    }
  return rgb;
}

// A size field of this process's status ("VmHWM:" the peak resident memory,
// "VmRSS:" the current one), in kB (0 when unknown).
inline long StatusKb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    long value = 0;
    if (key == field && status >> value) return value;
  }
  return 0;
}

// The photo scaled by nearest neighbour with the frame's shorter side (by
// 1 at 720, 1.5 at 1080) and tiled over the frame: the detection image of
// every frame size then holds faces of the same size, which at 1920x1080
// would otherwise fall below the tracker's minimum (a frame without faces
// skips face shape and stickers).
inline std::vector<uint8_t> ScaledTiledPhoto(const uint8_t* photo, int photoWidth, int photoHeight, int width,
                                             int height) {
  const int shorter = std::min(width, height);
  const int tileWidth = std::max(1, photoWidth * shorter / 720), tileHeight = std::max(1, photoHeight * shorter / 720);
  std::vector<uint8_t> tile(static_cast<size_t>(tileWidth) * tileHeight * 3);
  for (int y = 0; y < tileHeight; ++y)
    for (int x = 0; x < tileWidth; ++x) {
      const int px = x * photoWidth / tileWidth, py = y * photoHeight / tileHeight;
      std::copy_n(&photo[(static_cast<size_t>(py) * photoWidth + px) * 3], 3,
                  &tile[(static_cast<size_t>(y) * tileWidth + x) * 3]);
    }
  return TiledPhoto(tile.data(), tileWidth, tileHeight, width, height);
}

// Every effect of the full default frame: faces found on every frame (mode
// 0), skin levels 100/40/80, face shape 50/40, stickers shown, colour filter
// cool.
inline void SetEveryEffect() {
  QMZARSDKSetOptimizationMode(0);
  QMZARSDKSetSkinSmoothParam(100);
  QMZARSDKSetWhiteSkinParam(40);
  QMZARSDKSetRedFaceParam(80);
  QMZARSDKSetBigEyeParam(50);
  QMZARSDKSetThinChinParam(40);
  QMZARSDKSetShowStickerPapers(true);
  QMZARSDKChangeFilter("filter_cool");
}

struct Size {
  int width;
  int height;
};
constexpr Size kFrameSizes[] = {{640, 480}, {1280, 720}, {1920, 1080}};

}  // namespace bench
