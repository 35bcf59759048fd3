// Stage A: the frame turned upright in GL terms, then skin beauty and the
// selected colour filter.
#include <algorithm>
#include <optional>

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

// The chain keeps only its result while this lives, and the smoothed frame
// goes into the colour filter's target, which the stage writes after the
// chain (none lent without a colour filter).
class ChainResultOnly {
 public:
  ChainResultOnly(ZemGPUImgSkinBeautifyFilter& chain, ZemGPUImgBaseFilter* colorFilter) : chain_(chain) {
    chain_.bKeepStageResults = false;
    chain_.lentSmoothedTarget = colorFilter ? &colorFilter->frameBuffer : nullptr;
  }
  ~ChainResultOnly() {
    chain_.bKeepStageResults = true;
    chain_.lentSmoothedTarget = nullptr;
  }
  ChainResultOnly(const ChainResultOnly&) = delete;
  ChainResultOnly& operator=(const ChainResultOnly&) = delete;

 private:
  ZemGPUImgSkinBeautifyFilter& chain_;
};

// A frame already turned on its way in needs no flip: the flip filter runs
// only as a copy, when nothing after it would hand on a texture of its own.
void RenderStageA(GLuint input, int* output, int width, int height, bool inputTurned, bool resultOnly) {
  const bool printouts = g_bShowPerformanceStatic;
  float start = GetSecondsNow();
  SetBeautyLevels(g_skinBeautifyFilter);
  ZemGPUImgBaseFilter* const colorFilter = ColorFilterOfType(g_colorFilterType);
  // Cool has a stage text: the chain runs it in its last pass. Keeping only
  // its result, the chain then leaves the smoothed frame in its own last
  // target and writes cool's alone.
  g_skinBeautifyFilter.followingColourFilter = colorFilter == &g_coolFilter ? &g_coolFilter : nullptr;
  std::optional<ChainResultOnly> chainResultOnly;
  if (resultOnly) chainResultOnly.emplace(g_skinBeautifyFilter, colorFilter);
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
  RenderStageA(input, output, width, height, false, false);
}

void RenderRoadBeautyAndColorStage(GLuint input, int* output, int width, int height, bool inputTurned) {
  RenderStageA(input, output, width, height, inputTurned, true);
}

void WarmUpBeautyAndColorPasses(GLuint input, int* output, int width, int height) {
  // Levels above 0 run every pass of the chain; the next frame sets its own.
  g_skinBeautifyFilter.skinSmoothLevel = 100.0f;
  g_skinBeautifyFilter.whiteSkinLevel = 40.0f;
  g_skinBeautifyFilter.redFaceLevel = 0.8f;
  // The chain keeping only its result with cool as its last stage, as the road
  // runs the full default frame, and cool's own pass, which runs where the
  // chain runs fewer than two stages.
  ZemGPUImgToneCurveFilter* const following = g_skinBeautifyFilter.followingColourFilter;
  g_skinBeautifyFilter.followingColourFilter = &g_coolFilter;
  int t = 0;
  {
    const ChainResultOnly asOnTheRoad(g_skinBeautifyFilter, &g_coolFilter);
    g_skinBeautifyFilter.RenderToTexture(input, &t, width, height);
  }
  g_skinBeautifyFilter.followingColourFilter = following;
  int own = 0;
  g_coolFilter.ZemGPUImgBaseFilter::RenderToTexture(input, &own, width, height);
  *output = t;
}
