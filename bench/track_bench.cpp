// Whole frames with faces through the image road in optimisation modes 0 and
// 2, beside stage A alone and detection alone. In mode 0 detection overlaps
// stage A, so a frame should cost no more than a frame that never waits for
// detection (mode 2) plus the part of detection that stage A does not cover.
//
//   track_bench [frames]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/BenchSupport.h"
#include "facetrack/DetectAndAlignFaces.h"
#include "gpuimg/PngLoader.h"
#include "gpuimg/ZemImgUtil.h"
#include "sdk/FrameRoad.h"
#include "sdk/QMZARSDK.h"
#include "sdk/SdkGlobals.h"

namespace {

// The photo scaled to the frame's height and centred on grey.
std::vector<uint8_t> FrameWithFace(const ZemImgUtil::Mat& photo, int width, int height) {
  const float s = std::min(static_cast<float>(width) / photo.cols, static_cast<float>(height) / photo.rows);
  const int w = static_cast<int>(photo.cols * s), h = static_cast<int>(photo.rows * s);
  std::vector<uint8_t> scaled(static_cast<size_t>(w) * h * 3);
  ZemImgUtil::ResizeNearest(photo.data, scaled.data(), photo.cols, photo.rows, w, h, 3);
  std::vector<uint8_t> frame(static_cast<size_t>(width) * height * 3, 128);
  const int left = (width - w) / 2, top = (height - h) / 2;
  for (int y = 0; y < h; ++y)
    std::copy_n(&scaled[static_cast<size_t>(y) * w * 3], w * 3, &frame[(static_cast<size_t>(top + y) * width + left) * 3]);
  return frame;
}

struct Figures {
  double stageA, detection, mode0, mode2;
  size_t faces;
};

double MedianFrameMs(const std::vector<uint8_t>& rgb, int width, int height, int frames) {
  std::vector<double> times;
  for (int i = 0; i < frames; ++i)
    times.push_back(bench::TimeGpuMs([&] { QMZARSDKRenderImage(rgb.data(), width, height); }));
  return bench::Median(times);
}

Figures Measure(const ZemImgUtil::Mat& photo, int width, int height, int frames) {
  const std::vector<uint8_t> rgb = FrameWithFace(photo, width, height);
  ZemImgUtil::Mat frame(height, width, 2, rgb.data());
  QMZARSDKInitOpenglEnvironment(width, height);
  Figures f{};

  // Mode-0 frames, stage A and detection in turn, so that a change of the
  // machine's load between them touches all three alike.
  QMZARSDKSetOptimizationMode(0);
  MedianFrameMs(rgb, width, height, 3);  // programs and targets built
  std::vector<double> mode0, stageA, detection;
  for (int i = 0; i < frames; ++i) {
    mode0.push_back(bench::TimeGpuMs([&] { QMZARSDKRenderImage(rgb.data(), width, height); }));
    f.faces = g_faceLandmarks68.size();
    ZemImgUtil::MatToTexture(&frame, &g_inputImageTexture);
    int out = 0;
    stageA.push_back(bench::TimeGpuMs([&] { RenderBeautyAndColorStage(g_inputImageTexture, &out, width, height); }));
    FaceValueLists l68, l81, poses;
    std::vector<FaceRect> rects;
    const double start = bench::NowMs();
    DetectAndAlignFaces(&frame, &l68, &l81, &poses, &rects, 1.0f);
    detection.push_back(bench::NowMs() - start);
  }
  f.mode0 = bench::Median(mode0);
  f.stageA = bench::Median(stageA);
  f.detection = bench::Median(detection);

  QMZARSDKSetOptimizationMode(2);
  MedianFrameMs(rgb, width, height, 3);  // the worker is running
  f.mode2 = MedianFrameMs(rgb, width, height, frames);
  QMZARSDKSetOptimizationMode(0);
  MedianFrameMs(rgb, width, height, 1);  // joins the worker
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 40;
  ZemImgUtil::Mat photo;
  LoadPngToMat(&photo, QMZ_FACES_DIR "/group.png");
  QMZARSDKSetRootDirectory(QMZ_DEMO_ROOT);
  QMZARSDKInitialization("", "", "");

  // The tracker prints on every detection; the table goes to standard error.
  std::fprintf(stderr, "image road with the three faces of group.png, median of %d frames (ms)\n", frames);
  std::fprintf(stderr, "%-10s %6s %8s %10s %8s %8s %8s  %s\n", "size", "faces", "stageA", "detection", "mode0",
               "mode2", "bound", "mode-0 goal");
  for (const bench::Size size : {bench::Size{640, 480}, bench::Size{1280, 720}}) {
    const Figures f = Measure(photo, size.width, size.height, frames);
    const double bound = f.mode2 + std::max(0.0, f.detection - f.stageA);
    std::fprintf(stderr, "%4dx%-5d %6zu %8.2f %10.2f %8.2f %8.2f %8.2f  %s\n", size.width, size.height, f.faces,
                 f.stageA, f.detection, f.mode0, f.mode2, bound, f.mode0 <= bound ? "holds" : "missed");
  }
  QMZARSDKCleanUP();
  return 0;
}
