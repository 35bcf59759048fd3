// Stage A: the frame turned upright in GL terms, then skin beauty and the
// selected colour filter.
#include <algorithm>

#include "sdk/FrameRoad.h"
#include "sdk/Performance.h"
#include "sdk/SdkGlobals.h"

namespace {

// A parameter as the stage hands it on: converted to float, held to 0..100.
float ClampedLevel(int parameter) { return std::min(100.0f, std::max(0.0f, static_cast<float>(parameter))); }

void SetBeautyLevels(ZemGPUImgSkinBeautifyFilter& chain) {
  chain.whiteSkinLevel = ClampedLevel(g_whiteSkinParam);
  chain.redFaceLevel = ClampedLevel(g_redFaceParam) / 100.0f;
  chain.skinSmoothLevel = ClampedLevel(g_skinSmoothParam);
}

// The colour filter of a type number, null for none (type 0, 7 and any
// value outside 1 to 6).
ZemGPUImgBaseFilter* ColorFilterOfType(int type) {
  ZemGPUImgBaseFilter* const byType[7] = {nullptr,           &g_coolFilter,   &g_healthyFilter,  &g_emeraldFilter,
                                          &g_nostalgiaFilter, &g_crayonFilter, &g_evergreenFilter};
  if (type < 1 || type > 6) return nullptr;
  return byType[type];
}

double MillisecondsSince(float start) { return static_cast<double>(GetSecondsNow() - start) * 1000.0; }

}  // namespace

void RenderBeautyAndColorStage(GLuint input, int* output, int width, int height) {
  const bool printouts = g_bShowPerformanceStatic;
  float start = GetSecondsNow();
  g_verticalFlipFilter.bFlipHorizontal = false;
  g_verticalFlipFilter.bFlipVertical = true;
  int t = 0;
  g_verticalFlipFilter.RenderToTexture(input, &t, width, height);

  SetBeautyLevels(g_skinBeautifyFilter);
  g_skinBeautifyFilter.RenderToTexture(static_cast<GLuint>(t), &t, width, height);
  if (printouts) {
    PrintPerformanceLine(perf::kBeauty, MillisecondsSince(start));
    start = GetSecondsNow();
  }

  if (ZemGPUImgBaseFilter* colorFilter = ColorFilterOfType(g_colorFilterType))
    colorFilter->ZemGPUImgBaseFilter::RenderToTexture(static_cast<GLuint>(t), &t, width, height);
  if (printouts) PrintPerformanceLine(perf::kColorFilter, MillisecondsSince(start));
  *output = t;
}
