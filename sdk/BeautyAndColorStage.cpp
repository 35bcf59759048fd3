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

bool ChainRunsAPass(const ZemGPUImgSkinBeautifyFilter& chain) {
  return chain.skinSmoothLevel > 0.0f || chain.whiteSkinLevel > 0.0f || chain.redFaceLevel > 0.0f;
}

// A frame already turned on its way in needs no flip: the flip filter runs
// only as a copy, when nothing after it would hand on a texture of its own.
void RenderStageA(GLuint input, int* output, int width, int height, bool inputTurned) {
  const bool printouts = g_bShowPerformanceStatic;
  float start = GetSecondsNow();
  SetBeautyLevels(g_skinBeautifyFilter);
  ZemGPUImgBaseFilter* const colorFilter = ColorFilterOfType(g_colorFilterType);
  // Cool has a stage text: the chain runs it in its last pass.
  g_skinBeautifyFilter.followingColourFilter = colorFilter == &g_coolFilter ? &g_coolFilter : nullptr;
  int t = static_cast<int>(input);
  if (!inputTurned || (!ChainRunsAPass(g_skinBeautifyFilter) && !colorFilter)) {
    g_verticalFlipFilter.bFlipHorizontal = false;
    g_verticalFlipFilter.bFlipVertical = !inputTurned;
    g_verticalFlipFilter.RenderToTexture(input, &t, width, height);
  }

  g_skinBeautifyFilter.RenderToTexture(static_cast<GLuint>(t), &t, width, height);
  if (printouts) {
    PrintPerformanceLine(perf::kBeauty, MillisecondsSince(start));
    start = GetSecondsNow();
  }

  if (colorFilter && !g_skinBeautifyFilter.followingColourFilter)
    colorFilter->ZemGPUImgBaseFilter::RenderToTexture(static_cast<GLuint>(t), &t, width, height);
  if (printouts) PrintPerformanceLine(perf::kColorFilter, MillisecondsSince(start));
  *output = t;
}

}  // namespace

void RenderBeautyAndColorStage(GLuint input, int* output, int width, int height) {
  RenderStageA(input, output, width, height, false);
}

void RenderBeautyAndColorStageOfTurnedFrame(GLuint input, int* output, int width, int height) {
  RenderStageA(input, output, width, height, true);
}

void WarmUpBeautyAndColorPasses(GLuint input, int* output, int width, int height) {
  // Levels above 0 run every pass of the chain; the next frame sets its own.
  g_skinBeautifyFilter.skinSmoothLevel = 100.0f;
  g_skinBeautifyFilter.whiteSkinLevel = 40.0f;
  g_skinBeautifyFilter.redFaceLevel = 0.8f;
  // Cool as the chain's last stage, as in the full default frame, and cool's
  // own pass, which runs where the chain runs fewer than two stages.
  ZemGPUImgToneCurveFilter* const following = g_skinBeautifyFilter.followingColourFilter;
  g_skinBeautifyFilter.followingColourFilter = &g_coolFilter;
  int t = 0;
  g_skinBeautifyFilter.RenderToTexture(input, &t, width, height);
  g_skinBeautifyFilter.followingColourFilter = following;
  int own = 0;
  g_coolFilter.ZemGPUImgBaseFilter::RenderToTexture(input, &own, width, height);
  *output = t;
}
