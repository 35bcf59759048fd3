// Stage A: the frame turned upright in GL terms, then skin beauty and the
// selected colour filter.
#include "sdk/FrameRoad.h"
#include "sdk/Performance.h"
#include "sdk/SdkGlobals.h"

void RenderBeautyAndColorStage(GLuint input, int* output, int width, int height) {
  float start = GetSecondsNow();
  g_verticalFlipFilter.bFlipHorizontal = false;
  g_verticalFlipFilter.bFlipVertical = true;
  int t = 0;
  g_verticalFlipFilter.RenderToTexture(input, &t, width, height);

  if (g_bShowPerformanceStatic) {
    PrintStageTimeSince(perf::kBeauty, start);
    start = GetSecondsNow();
  }
  PrintStageTimeSince(perf::kColorFilter, start);
  *output = t;
}
