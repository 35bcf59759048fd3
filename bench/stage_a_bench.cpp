// Stage A (flip, skin beauty, colour filter) at three frame sizes with the
// default levels: every pass on its own (blend, whitening and ruddy also as
// the one pass the chain runs them in), the chain and the whole stage, beside
// a floor of as many pass-through draws at the same sizes, and the whole
// image-road frame with its read-back. Medians over many frames, each
// measurement closed by glFinish.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "gpuimg/ZemImgMat.h"
#include "sdk/FrameRoad.h"
#include "sdk/QMZARSDK.h"
#include "sdk/SdkGlobals.h"

namespace {

constexpr int kWarmUpFrames = 5;
constexpr int kFrames = 80;

struct FrameSize {
  int width, height;
};

double MillisecondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  glFinish();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

// A skin-toned frame with texture, so that every pass has real work to do.
std::vector<unsigned char> PortraitLikeRgb(int width, int height) {
  std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      const int grain = (x * 37 + y * 91) % 17 - 8;
      const bool dark = ((x / 40) + (y / 30)) % 5 == 0;
      p[0] = static_cast<unsigned char>(dark ? 30 : 190 + grain);
      p[1] = static_cast<unsigned char>(dark ? 25 : 140 + grain);
      p[2] = static_cast<unsigned char>(dark ? 20 : 120 + grain);
    }
  return rgb;
}

GLuint UploadRgb(const std::vector<unsigned char>& rgb, int width, int height) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  return texture;
}

struct Pass {
  const char* name;
  std::function<void()> run;
};

// The passes of stage A at the default levels, one by one, in the order and
// with the settings the stage and the chain use.
std::vector<Pass> StageAPasses(GLuint input, FrameSize size) {
  ZemGPUImgSkinBeautifyFilter& chain = g_skinBeautifyFilter;
  const int w = size.width, h = size.height, w3 = w / 3, h3 = h / 3;
  static int flipped, alongX, smoothed, mask, maskX, maskY, blended, lit, ruddy;
  return {
      {"flip", [=] { g_verticalFlipFilter.RenderToTexture(input, &flipped, w, h); }},
      {"bilateral x", [=, &chain] { chain.bilateralFilterX.RenderToTexture(flipped, &alongX, w, h); }},
      {"bilateral y", [=, &chain] { chain.bilateralFilterY.RenderToTexture(alongX, &smoothed, w, h); }},
      {"skin mask", [=, &chain] { chain.skinDetectFilter.RenderToTexture(flipped, &mask, w3, h3); }},
      {"mask blur x", [=, &chain] { chain.maskGaussFilterX.RenderToTexture(mask, &maskX, w3, h3); }},
      {"mask blur y", [=, &chain] { chain.maskGaussFilterY.RenderToTexture(maskX, &maskY, w3, h3); }},
      {"blend", [=, &chain] {
         chain.smoothedTexture = smoothed;
         chain.skinMaskTexture = maskY;
         chain.ZemGPUImgBaseFilter::RenderToTexture(flipped, &blended, w, h);
       }},
      {"whitening", [=, &chain] { chain.lightingFilter.RenderToTexture(blended, &lit, w, h); }},
      {"ruddy lookup", [=, &chain] { chain.fairytaleFilter.RenderToTexture(lit, &ruddy, w, h); }},
  };
}

// The same number of pass-through draws at the same sizes, chained.
struct Floor {
  ZemGPUImgBaseFilter passes[9];
  double Run(GLuint input, FrameSize size) {
    const bool third[9] = {false, false, false, true, true, true, false, false, false};
    return MillisecondsOf([&] {
      int texture = static_cast<int>(input);
      for (int i = 0; i < 9; ++i) {
        const int w = third[i] ? size.width / 3 : size.width, h = third[i] ? size.height / 3 : size.height;
        passes[i].RenderToTexture(static_cast<GLuint>(texture), &texture, w, h);
      }
    });
  }
};

// The skin-beauty chain on the flip pass's result, its per-pixel stages in one
// pass or apart.
double ChainMs(bool chained, FrameSize size) {
  ZemGPUImgSkinBeautifyFilter& chain = g_skinBeautifyFilter;
  chain.bChainPerPixelStages = chained;
  int out = 0;
  const double ms = MillisecondsOf(
      [&] { chain.RenderToTexture(g_verticalFlipFilter.frameBuffer.colorTexture, &out, size.width, size.height); });
  chain.bChainPerPixelStages = true;
  return ms;
}

void BenchmarkSize(FrameSize size) {
  const std::vector<unsigned char> rgb = PortraitLikeRgb(size.width, size.height);
  std::vector<unsigned char> readBack(rgb.size());
  const GLuint input = UploadRgb(rgb, size.width, size.height);
  ZemImgUtil::Mat host(size.height, size.width, 2, rgb.data());
  auto stageA = [&] {
    int output = 0;
    RenderBeautyAndColorStage(input, &output, size.width, size.height);
  };
  // As the image road runs it: on the frame uploaded already turned.
  auto stageAOfTurned = [&] {
    int output = 0;
    RenderRoadBeautyAndColorStage(g_inputImageTexture, &output, size.width, size.height, true);
  };
  UploadTurnedFrame(host);
  auto frame = [&] { QMZARSDKRenderImage(rgb.data(), size.width, size.height, readBack.data()); };
  for (int i = 0; i < kWarmUpFrames; ++i) {
    MillisecondsOf(stageA);
    MillisecondsOf(frame);
  }
  // The chain has now set every level and direction the passes need.
  std::vector<Pass> passes = StageAPasses(input, size);
  std::vector<std::vector<double>> perPass(passes.size());
  std::vector<double> total, turned, chained, apart, floor, whole;
  Floor floorPasses;
  for (int i = 0; i < kWarmUpFrames; ++i) floorPasses.Run(input, size);
  for (int n = 0; n < kFrames; ++n) {
    for (size_t p = 0; p < passes.size(); ++p) perPass[p].push_back(MillisecondsOf(passes[p].run));
    chained.push_back(ChainMs(true, size));
    apart.push_back(ChainMs(false, size));
    total.push_back(MillisecondsOf(stageA));
    turned.push_back(MillisecondsOf(stageAOfTurned));
    floor.push_back(floorPasses.Run(input, size));
    whole.push_back(MillisecondsOf(frame));
  }

  std::printf("\n%d x %d (median of %d frames, ms)\n", size.width, size.height, kFrames);
  double sumOfPasses = 0.0;
  for (size_t p = 0; p < passes.size(); ++p) {
    const double median = Median(perPass[p]);
    sumOfPasses += median;
    std::printf("  %-14s %7.3f\n", passes[p].name, median);
  }
  const double stage = Median(total), base = Median(floor);
  double smoothing = 0.0;  // bilateral x and y, skin mask, mask blur x and y
  for (size_t p = 1; p <= 5; ++p) smoothing += Median(perPass[p]);
  std::printf("  %-14s %7.3f\n", "sum of passes", sumOfPasses);
  std::printf("  %-14s %7.3f  (blend, whitening and ruddy as one pass: chain less the five before)\n",
              "one pass", Median(chained) - smoothing);
  std::printf("  %-14s %7.3f  (skin-beauty chain, stages in one pass)\n", "chain", Median(chained));
  std::printf("  %-14s %7.3f  (skin-beauty chain, stages apart)\n", "chain apart", Median(apart));
  std::printf("  %-14s %7.3f  (with the flip pass, as on the texture road)\n", "stage A", stage);
  std::printf("  %-14s %7.3f  (on the frame uploaded turned, as on the image road)\n", "stage A turned",
              Median(turned));
  std::printf("  %-14s %7.3f  (9 pass-through draws, 3 of them at a third of the size)\n", "floor", base);
  std::printf("  %-14s %7.2f\n", "stage A/floor", stage / base);
  std::printf("  %-14s %7.3f  (QMZARSDKRenderImage with read-back)\n", "whole frame", Median(whole));
  glDeleteTextures(1, &input);
}

}  // namespace

int main() {
  QMZARSDKSetRootDirectory(QMZ_DEMO_ROOT);
  QMZARSDKInitOpenglEnvironment(1920, 1080);
  std::printf("stage A, default levels (smoothing 100, whitening 40, ruddy 80), no colour filter\n");
  for (FrameSize size : {FrameSize{640, 480}, FrameSize{1280, 720}, FrameSize{1920, 1080}}) BenchmarkSize(size);
  QMZARSDKDestroyOpenglEnvironment();
  return 0;
}
