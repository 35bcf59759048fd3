// A long run with every effect on (skin levels 100/40/80, face shape 50/40,
// the default stickers, colour filter cool, faces found on every frame in
// mode 0) through the image road with read-back, the frame size changing
// every few frames: 640x480, 1280x720, 1920x1080, 720x1280. After each cycle
// of the four sizes it prints the process's resident memory (VmRSS) and
// malloc's live bytes (mallinfo2), and at the end how far resident memory
// grew after the first cycle. Memory that grows while the live bytes stay
// flat is freed memory the allocator keeps.
//
//   soak_bench [frames [frames-per-size]]
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "gpuimg/PngLoader.h"
#include "sdk/QMZARSDK.h"

namespace {

const bench::Size kCycle[] = {{640, 480}, {1280, 720}, {1920, 1080}, {720, 1280}};
constexpr double kGrowthGoalMb = 30.0;

double ResidentMb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    long kb = 0;
    if (key == "VmRSS:" && status >> kb) return kb / 1024.0;
  }
  return 0.0;
}

double LiveMallocMb() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 3000;
  const int framesPerSize = argc > 2 ? std::max(1, std::atoi(argv[2])) : 25;
  ZemImgUtil::Mat photo;
  LoadPngToMat(&photo, QMZ_DEMO_PHOTO);
  if (photo.type != 2 || photo.rows == 0) {
    std::fprintf(stderr, "%s: not an RGB picture\n", QMZ_DEMO_PHOTO);
    return 2;
  }
  std::vector<std::vector<uint8_t>> inputs;
  for (const bench::Size& size : kCycle)
    inputs.push_back(bench::ScaledTiledPhoto(photo.data, photo.cols, photo.rows, size.width, size.height));
  std::vector<uint8_t> output;

  QMZARSDKSetRootDirectory(QMZ_DEMO_ROOT);
  QMZARSDKInitialization("", "", "");
  QMZARSDKInitOpenglEnvironment(kCycle[0].width, kCycle[0].height);
  bench::SetEveryEffect();

  // The library prints on every detection; the table goes to standard error.
  std::fprintf(stderr, "%d frames, %d per size, sizes 640x480 1280x720 1920x1080 720x1280\n", frames,
               framesPerSize);
  std::fprintf(stderr, "%6s %7s %10s %14s\n", "cycle", "frames", "VmRSS MB", "malloc live MB");
  const int cycleFrames = framesPerSize * static_cast<int>(std::size(kCycle));
  double afterFirstCycle = 0.0, last = 0.0;
  for (int i = 0; i < frames; ++i) {
    const size_t k = static_cast<size_t>(i / framesPerSize) % std::size(kCycle);
    const bench::Size& size = kCycle[k];
    output.resize(inputs[k].size());
    QMZARSDKRenderImage(inputs[k].data(), size.width, size.height, output.data());
    if ((i + 1) % cycleFrames == 0 || i + 1 == frames) {
      last = ResidentMb();
      if (i + 1 == cycleFrames) afterFirstCycle = last;
      std::fprintf(stderr, "%6d %7d %10.1f %14.1f\n", (i + 1 + cycleFrames - 1) / cycleFrames, i + 1, last,
                   LiveMallocMb());
    }
  }
  const double growth = last - afterFirstCycle;
  std::fprintf(stderr, "growth after the first cycle: %.1f MB (goal under %.0f MB: %s)\n", growth, kGrowthGoalMb,
               growth < kGrowthGoalMb ? "met" : "missed");
  QMZARSDKCleanUP();
  return 0;
}
