// Cost of keeping the host's GL state per export call, beside a whole 720p
// frame of the image road with read-back measured in the same run.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/BenchSupport.h"
#include "gpuimg/GLHostState.h"
#include "sdk/QMZARSDK.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// A host whose state differs from the library's, so that every value is
// really set and put back.
void SetHostState() {
  glEnable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 7);
  glActiveTexture(GL_TEXTURE3);
}

// Microseconds of one save, set and restore, averaged over many.
double ScopeMicroseconds(int repetitions) {
  SetHostState();
  glFinish();
  const double start = bench::NowMs();
  for (int i = 0; i < repetitions; ++i) ScopedHostGLState state;
  glFinish();
  return (bench::NowMs() - start) * 1000.0 / repetitions;
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 40;
  QMZARSDKSetRootDirectory(QMZ_DEMO_ROOT);
  QMZARSDKInitOpenglEnvironment(kWidth, kHeight);
  const std::vector<uint8_t> rgb = bench::TestFrame(kWidth, kHeight);
  std::vector<uint8_t> out(rgb.size());
  std::vector<double> frameMs, scopeUs;
  for (int i = 0; i < frames + 3; ++i) {
    SetHostState();
    const double ms = bench::TimeGpuMs([&] { QMZARSDKRenderImage(rgb.data(), kWidth, kHeight, out.data()); });
    const double us = ScopeMicroseconds(1000);
    if (i < 3) continue;  // warm-up: programs and targets are built
    frameMs.push_back(ms);
    scopeUs.push_back(us);
  }
  const double frame = bench::Median(frameMs), scope = bench::Median(scopeUs);
  std::printf("%dx%d, median of %d frames: frame %.2f ms, host state kept %.2f us per call (%.3f %% of the frame)\n",
              kWidth, kHeight, frames, frame, scope, scope / 10.0 / frame);
  QMZARSDKDestroyOpenglEnvironment();
  return 0;
}
