// The six colour filters at 1280 x 720, each beside one pass-through draw of
// the same size measured in the same run: medians over many frames, taken in
// turn so that a noisy machine slows all of them alike.
#include <cstdio>
#include <vector>

#include "bench/BenchSupport.h"
#include "gpuimg/GLTexture.h"
#include "sdk/QMZARSDK.h"
#include "sdk/SdkGlobals.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kWarmUpFrames = 5;
constexpr int kFrames = 150;

struct Measured {
  const char* name;
  ZemGPUImgBaseFilter* filter;
  double goal;  // as a multiple of the pass-through draw
  std::vector<double> samples;
};

}  // namespace

int main() {
  QMZARSDKSetRootDirectory(QMZ_DEMO_ROOT);
  QMZARSDKInitOpenglEnvironment(kWidth, kHeight);
  const std::vector<uint8_t> rgb = bench::TestFrame(kWidth, kHeight);
  GLuint input = 0;
  UploadRgbTexture(rgb.data(), kWidth, kHeight, &input);

  ZemGPUImgBaseFilter passThrough;
  std::vector<Measured> measured = {
      {"pass-through", &passThrough, 1.0, {}},    {"cool", &g_coolFilter, 1.5, {}},
      {"healthy", &g_healthyFilter, 1.5, {}},     {"emerald", &g_emeraldFilter, 1.5, {}},
      {"nostalgia", &g_nostalgiaFilter, 2.5, {}}, {"crayon", &g_crayonFilter, 2.5, {}},
      {"evergreen", &g_evergreenFilter, 1.5, {}},
  };
  int output = 0;
  for (int frame = 0; frame < kWarmUpFrames + kFrames; ++frame)
    for (Measured& m : measured) {
      const double ms = bench::TimeGpuMs([&] { m.filter->RenderToTexture(input, &output, kWidth, kHeight); });
      if (frame >= kWarmUpFrames) m.samples.push_back(ms);
    }

  const double floor = bench::Median(measured[0].samples);
  std::printf("colour filters at %d x %d, median of %d frames\n", kWidth, kHeight, kFrames);
  std::printf("  %-13s %8s %8s %6s\n", "filter", "ms", "ratio", "goal");
  for (const Measured& m : measured) {
    const double median = bench::Median(m.samples);
    std::printf("  %-13s %8.3f %8.2f %5.1fx%s\n", m.name, median, median / floor, m.goal,
                median / floor > m.goal ? "  over" : "");
  }
  glDeleteTextures(1, &input);
  QMZARSDKDestroyOpenglEnvironment();
  return 0;
}
