// Stage B: face shape per detected face, then the stickers.
#include <algorithm>
#include <cmath>
#include <vector>

#include "sdk/FrameRoad.h"
#include "sdk/Performance.h"
#include "sdk/SdkGlobals.h"

namespace {

// A parameter as the stage hands it on: converted to float, divided by its
// unit before the clamp to 0..100, then scaled.
float ScaledLevel(int parameter, float unit, float scale) {
  return std::min(100.0f, std::max(0.0f, static_cast<float>(parameter) / unit)) / scale;
}

// Enough points for the jaw and eye ranges the warp measures.
bool HasAll68Points(const std::vector<float>& points) { return points.size() >= 2 * 68; }

}  // namespace

void SetFaceShape(ZemGPUImgFaceSurgery& warp, const std::vector<float>& points) {
  warp.scaleRatio = ScaledLevel(g_bigEyeParam, 60.0f, 70.0f);
  warp.thinChinFactor = ScaledLevel(g_thinChinParam, 100.0f, 14.0f);
  float r = 0.0f;
  ZemGPUImgFaceSurgery::MeasureLandmarkRange(points, 36, 41, &r, &warp.leftEyeCenterPosition[0],
                                             &warp.leftEyeCenterPosition[1]);
  // The second eye's radius serves both eyes.
  ZemGPUImgFaceSurgery::MeasureLandmarkRange(points, 42, 47, &r, &warp.rightEyeCenterPosition[0],
                                             &warp.rightEyeCenterPosition[1]);
  warp.radius = r * 1.8f;
  warp.MeasureJaw(points);
}

namespace {

// Every face in turn, each warping the previous face's result; the two
// warps alternate so that no pass reads the target it draws into (counted
// over the faces warped, so that a face left out cannot break the turns).
// The first of two or more faces copies the frame into the second warp's
// target as well; from then on a warp's target holds the result of two
// faces back, which differs from its input only where the previous face's
// warp changed pixels: only that box needs the copy.
// Returns the warp that drew last, null when none did.
ZemGPUImgFaceSurgery* WarpEveryFace(int* t, int width, int height) {
  if (!g_bFacesDetected) return nullptr;
  const auto toWarp = std::count_if(g_faceLandmarks68.begin(), g_faceLandmarks68.end(), HasAll68Points);
  GPUImgFrameBuffer& second = g_faceSurgeryFilters[1].frameBuffer;
  const GLuint alsoCopyInto = toWarp >= 2 && second.Prepare(width, height) ? second.colorTexture : 0;
  size_t warped = 0;
  ZemGPUImgFaceSurgery* last = nullptr;
  for (const std::vector<float>& points : g_faceLandmarks68) {
    if (!HasAll68Points(points)) continue;
    const bool targetHoldsPrevious = warped >= 2 || (warped == 1 && last->copiedAlsoInto);
    const ZemGPUImgFaceSurgery::PixelBox* stale = targetHoldsPrevious ? &last->changedBox : nullptr;
    last = &g_faceSurgeryFilters[warped % 2];
    SetFaceShape(*last, points);
    last->RenderOverStale(static_cast<GLuint>(*t), t, width, height, stale, warped == 0 ? alsoCopyInto : 0);
    ++warped;
  }
  return last;
}

// The sticker pass copies its input and draws over the copy. The last
// warp's target is the stage's own and nothing reads it after this pass, so
// the stickers go straight onto it; only the stage's input, which another
// stage owns, is copied first.
void DrawStickers(ZemGPUImgFaceSurgery* lastWarp, int* t, int width, int height) {
  g_stickerPaperFilter.SetFaces(g_faceLandmarks68, g_facePoses);
  if (lastWarp && static_cast<GLuint>(*t) == lastWarp->frameBuffer.colorTexture)
    g_stickerPaperFilter.DrawStickersOnto(lastWarp->frameBuffer, width, height);
  else
    g_stickerPaperFilter.RenderToTexture(static_cast<GLuint>(*t), t, width, height);
}

// A face for the warm-up inside a width x height frame (y up): the jaw on
// a half ellipse below the centre, each eye a ring of six points above it,
// every other point at the centre.
std::vector<float> StandInFace(int width, int height) {
  const float pi = 3.14159265f;
  const float cx = 0.5f * static_cast<float>(width), cy = 0.5f * static_cast<float>(height);
  std::vector<float> points(2 * 68);
  auto place = [&](int k, float x, float y) {
    points[2 * k] = x;
    points[2 * k + 1] = y;
  };
  for (int k = 0; k < 68; ++k) place(k, cx, cy);
  for (int k = 0; k <= 16; ++k) {
    const float angle = pi * static_cast<float>(k) / 16.0f;
    place(k, cx - 0.35f * width * std::cos(angle), cy - 0.4f * height * std::sin(angle));
  }
  for (int eye = 0; eye < 2; ++eye)
    for (int j = 0; j < 6; ++j) {
      const float angle = 2.0f * pi * static_cast<float>(j) / 6.0f;
      place(36 + 6 * eye + j, cx + (eye ? 0.2f : -0.2f) * width + 0.06f * width * std::cos(angle),
            cy + 0.15f * height + 0.04f * height * std::sin(angle));
    }
  return points;
}

}  // namespace

void WarmUpFaceShapeAndStickerPasses(GLuint input, GLuint stickerTexture, int width, int height) {
  ZemGPUImgFaceSurgery& warp = g_faceSurgeryFilters[0];
  SetFaceShape(warp, StandInFace(width, height));
  int t = 0;
  warp.ZemGPUImgBaseFilter::RenderToTexture(input, &t, width, height);
  g_stickerPaperFilter.WarmUpPrograms(stickerTexture, width, height);
}

void RenderFaceShapeAndStickerStage(GLuint input, int* output, int width, int height) {
  const bool printouts = g_bShowPerformanceStatic;
  float start = printouts ? GetSecondsNow() : 0.0f;
  int t = static_cast<int>(input);
  ZemGPUImgFaceSurgery* const lastWarp = WarpEveryFace(&t, width, height);
  if (printouts) {
    PrintStageTimeSince(perf::kFaceShape, start);
    start = GetSecondsNow();
  }
  if (g_bFacesDetected) DrawStickers(lastWarp, &t, width, height);
  *output = t;
  if (printouts) {
    const double seconds = static_cast<double>(GetSecondsNow() - start);
    PrintPerformanceLine(perf::kStickerUpload, seconds * 900.0);
    PrintPerformanceLine(perf::kSticker, seconds * 100.0);
  }
}
