// Image road with read-back, step by step as the road runs them, beside the
// floor of the same run: one upload, one pass-through draw and one read-back.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/BenchSupport.h"
#include "gpuimg/ZemImgUtil.h"
#include "sdk/FrameRoad.h"
#include "sdk/QMZARSDK.h"
#include "sdk/SdkGlobals.h"

namespace {

struct StepTimes {
  std::vector<double> upload, stageA, stageB, readBack, whole, floor;
};

// Times the whole road, then its steps singly, once per frame, so both meet similar machine load.
// The steps must keep their order: the upload fills g_inputImageTexture, stage A draws from it,
// and each later step takes the texture the previous one returned.
void TimeSteps(int width, int height, int frames, StepTimes* t) {
  const std::vector<uint8_t> rgb = bench::TestFrame(width, height);
  std::vector<uint8_t> out(rgb.size());
  ZemImgUtil::Mat frame(height, width, 2, rgb.data());
  glViewport(0, 0, width, height);
  for (int i = 0; i < frames; ++i) {
    t->whole.push_back(bench::TimeGpuMs([&] { QMZARSDKRenderImage(rgb.data(), width, height, out.data()); }));

    t->upload.push_back(bench::TimeGpuMs([&] { UploadTurnedFrame(frame); }));
    int stageA = 0, result = 0;
    t->stageA.push_back(bench::TimeGpuMs(
        [&] { RenderRoadBeautyAndColorStage(g_inputImageTexture, &stageA, width, height, true); }));
    t->stageB.push_back(bench::TimeGpuMs(
        [&] { RenderFaceShapeAndStickerStage(static_cast<GLuint>(stageA), &result, width, height); }));
    t->readBack.push_back(bench::TimeGpuMs([&] { ReadBackResult(result, width, height, out.data(), false); }));

    // Built when the loop first gets here, after main has set up the OpenGL environment, then
    // reused for later frames and sizes.
    static ZemGPUImgBaseFilter passThrough;
    // Uploads and reads back as the road does but with one plain draw between, so the gap to whole
    // is the cost of the effects.
    t->floor.push_back(bench::TimeGpuMs([&] {
      UploadTurnedFrame(frame);
      int copy = 0;
      passThrough.RenderToTexture(g_inputImageTexture, &copy, width, height);
      ReadBackResult(copy, width, height, out.data(), false);
    }));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 60;
  // The real chain with its resources: the ruddy pass needs its lookup image.
  QMZARSDKSetRootDirectory(QMZ_DEMO_ROOT);
  std::printf("image road with read-back, median of %d frames (ms)\n", frames);
  std::printf("%-10s %8s %8s %8s %9s %8s %8s %7s\n", "size", "upload", "stageA", "stageB", "readback", "whole",
              "floor", "ratio");
  for (const bench::Size& size : bench::kFrameSizes) {
    QMZARSDKInitOpenglEnvironment(size.width, size.height);
    // The three warm-up frames are measured into their own record and never printed, which keeps
    // first-use costs out of the medians.
    StepTimes warmUp, t;
    TimeSteps(size.width, size.height, 3, &warmUp);
    TimeSteps(size.width, size.height, frames, &t);
    // The ratio divides these two medians: 6 ms over a floor of 2 ms prints 3.00.
    const double whole = bench::Median(t.whole), floor = bench::Median(t.floor);
    std::printf("%4dx%-5d %8.2f %8.2f %8.2f %9.2f %8.2f %8.2f %7.2f\n", size.width, size.height,
                bench::Median(t.upload), bench::Median(t.stageA), bench::Median(t.stageB), bench::Median(t.readBack),
                whole, floor, whole / floor);
  }
  QMZARSDKDestroyOpenglEnvironment();
  return 0;
}
