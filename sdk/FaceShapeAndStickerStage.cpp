// Stage B: face shape per detected face, then the stickers.
#include <algorithm>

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

// Every face in turn, each warping the previous face's result; the two
// warps alternate so that no pass reads the target it draws into (counted
// over the faces warped, so that a face left out cannot break the turns).
int WarpEveryFace(int t, int width, int height) {
  if (!g_bFacesDetected) return t;
  size_t warped = 0;
  for (const std::vector<float>& points : g_faceLandmarks68) {
    if (!HasAll68Points(points)) continue;
    ZemGPUImgFaceSurgery& warp = g_faceSurgeryFilters[warped++ % 2];
    SetFaceShape(warp, points);
    warp.ZemGPUImgBaseFilter::RenderToTexture(static_cast<GLuint>(t), &t, width, height);
  }
  return t;
}

}  // namespace

void RenderFaceShapeAndStickerStage(GLuint input, int* output, int width, int height) {
  const bool printouts = g_bShowPerformanceStatic;
  float start = printouts ? GetSecondsNow() : 0.0f;
  int t = WarpEveryFace(static_cast<int>(input), width, height);
  if (printouts) {
    PrintStageTimeSince(perf::kFaceShape, start);
    start = GetSecondsNow();
  }
  if (g_bFacesDetected) {
    g_stickerPaperFilter.SetFaces(g_faceLandmarks68, g_facePoses);
    g_stickerPaperFilter.RenderToTexture(static_cast<GLuint>(t), &t, width, height);
  }
  *output = t;
  if (printouts) {
    const double seconds = static_cast<double>(GetSecondsNow() - start);
    PrintPerformanceLine(perf::kStickerUpload, seconds * 900.0);
    PrintPerformanceLine(perf::kSticker, seconds * 100.0);
  }
}
