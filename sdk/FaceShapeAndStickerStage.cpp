// Stage B: face shape per detected face, then the stickers.
#include "sdk/FrameRoad.h"
#include "sdk/Performance.h"
#include "sdk/SdkGlobals.h"

void RenderFaceShapeAndStickerStage(GLuint input, int* output, int width, int height) {
  (void)width;
  (void)height;
  const bool printouts = g_bShowPerformanceStatic;
  float start = printouts ? GetSecondsNow() : 0.0f;
  int t = static_cast<int>(input);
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
