// Stage B's face shape at 1280 x 720 and 1920 x 1080 with one face and with
// three, beside one pass-through draw of the same size measured in the same
// run: one face's warp pass, the whole stage per face, and the stage's
// sticker pass (stickers hidden: a copy), which the stage total includes.
// Medians over many frames, each measurement closed by glFinish. On a busy machine
// LP_NUM_THREADS=1 gives steadier ratios: llvmpipe's render threads then
// wait on no scheduler.
#include <cstdio>
#include <vector>

#include "bench/BenchSupport.h"
#include "gpuimg/GLTexture.h"
#include "sdk/FrameRoad.h"
#include "sdk/QMZARSDK.h"
#include "sdk/SdkGlobals.h"
#include "tests/support/SyntheticFace.h"

namespace {

constexpr int kWarmUpFrames = 5;
constexpr int kFrames = 120;

GLuint UploadFrame(int width, int height) {
  GLuint texture = 0;
  UploadRgbTexture(bench::TestFrame(width, height).data(), width, height, &texture);
  return texture;
}

// Faces about a third of the frame's height wide, side by side.
std::vector<std::vector<float>> FacesAcross(int count, bench::Size size) {
  std::vector<std::vector<float>> faces;
  const float faceSize = static_cast<float>(size.height) / 3.0f;
  for (int i = 0; i < count; ++i)
    faces.push_back(testgl::SyntheticFace68(static_cast<float>(size.width) * (static_cast<float>(i) + 0.5f) / count,
                                            static_cast<float>(size.height) * 0.5f, faceSize));
  return faces;
}

void BenchmarkSize(bench::Size size) {
  const GLuint input = UploadFrame(size.width, size.height);
  ZemGPUImgBaseFilter passThrough;
  int scratch = 0;
  auto floorDraw = [&] { passThrough.RenderToTexture(input, &scratch, size.width, size.height); };
  std::printf("\n%d x %d (median of %d frames, ms)\n", size.width, size.height, kFrames);
  for (int faceCount : {1, 3}) {
    g_faceLandmarks68 = FacesAcross(faceCount, size);
    g_facePoses.assign(faceCount, std::vector<float>(3, 0.0f));
    g_bFacesDetected = true;
    auto stageB = [&] { RenderFaceShapeAndStickerStage(input, &scratch, size.width, size.height); };
    // The stage has set the first face's levels and points on warp 0.
    auto warpAlone = [&] { g_faceSurgeryFilters[0].RenderToTexture(input, &scratch, size.width, size.height); };
    auto stickerPass = [&] { g_stickerPaperFilter.RenderToTexture(input, &scratch, size.width, size.height); };
    for (int i = 0; i < kWarmUpFrames; ++i) bench::TimeGpuMs(stageB), bench::TimeGpuMs(floorDraw);
    std::vector<double> floor, stage, warp, sticker;
    for (int n = 0; n < kFrames; ++n) {
      floor.push_back(bench::TimeGpuMs(floorDraw));
      stage.push_back(bench::TimeGpuMs(stageB));
      warp.push_back(bench::TimeGpuMs(warpAlone));
      sticker.push_back(bench::TimeGpuMs(stickerPass));
    }
    const double base = bench::Median(floor), perFace = bench::Median(stage) / faceCount;
    const double onePass = bench::Median(warp), stickers = bench::Median(sticker);
    std::printf("  %d face(s): pass-through %.3f | warp pass %.3f (%.2fx) | stage B per face %.3f (%.2fx),"
                " its sticker pass %.3f (%.2fx)\n",
                faceCount, base, onePass, onePass / base, perFace, perFace / base, stickers, stickers / base);
  }
  glDeleteTextures(1, &input);
}

}  // namespace

int main() {
  QMZARSDKSetRootDirectory(QMZ_DEMO_ROOT);
  QMZARSDKInitOpenglEnvironment(64, 64);
  QMZARSDKSetShowStickerPapers(false);
  std::printf("stage B face shape at the default levels (big eye 50, thin chin 40); ratios to one pass-through draw\n");
  for (bench::Size size : {bench::Size{1280, 720}, bench::Size{1920, 1080}}) BenchmarkSize(size);
  QMZARSDKDestroyOpenglEnvironment();
  return 0;
}
