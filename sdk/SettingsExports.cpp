// Setting exports: plain stores, read by the stages at their next frame.
#include <cstring>

#include "sdk/ExportGuard.h"
#include "sdk/QMZARSDK.h"
#include "sdk/SdkGlobals.h"

bool QMZARSDKSetSkinSmoothParam(int value) {
  g_skinSmoothParam = value;
  return true;
}

bool QMZARSDKSetWhiteSkinParam(int value) {
  g_whiteSkinParam = value;
  return true;
}

bool QMZARSDKSetRedFaceParam(int value) {
  g_redFaceParam = value;
  return true;
}

bool QMZARSDKSetBigEyeParam(int value) {
  g_bigEyeParam = value;
  return true;
}

bool QMZARSDKSetThinChinParam(int value) {
  g_thinChinParam = value;
  return true;
}

void QMZARSDKSetInputTextrueFlips(int vertical, int horizontal) {
  g_inputTextureFlipVertical = vertical;
  g_inputTextureFlipHorizontal = horizontal;
}

bool QMZARSDKSetOptimizationMode(int mode) {
  g_optimizationMode = mode;
  return true;
}

bool QMZARSDKSetShowPerformanceStatic(bool on) {
  g_bShowPerformanceStatic = on;
  return true;
}

bool QMZARSDKSetShowStickerPapers(bool on) {
  g_bShowStickerPapers = on;
  return true;
}

// The exports below take the host's strings: a null one is refused, and a
// failed allocation of a path is reported instead of thrown into the host.
bool QMZARSDKSetRootDirectory(const char* path) {
  return GuardExport("QMZARSDKSetRootDirectory", false, [&] {
    if (!path) return false;
    g_rootDirectory = path;
    if (g_rootDirectory.empty() || g_rootDirectory.back() != '/') g_rootDirectory += "/";
    g_resForShaderDirectory = g_rootDirectory + "ResForShader";
    g_stickerPapersDirectory = g_rootDirectory + "StickerPapers";
    return true;
  });
}

bool QMZARSDKChangeFilter(const char* name) {
  if (!name) return false;
  for (int i = 0; i < g_colorFilterCount; ++i) {
    const ColorFilterName& row = g_colorFilterNames[i];
    if (std::strcmp(name, row.gbk) == 0 || std::strcmp(name, row.utf8) == 0 || std::strcmp(name, row.id) == 0) {
      g_colorFilterType = i;
      return true;
    }
  }
  return true;
}

bool QMZARSDKChangeStickpaper(const char* name) {
  return GuardExport("QMZARSDKChangeStickpaper", false, [&] {
    if (!IsStickerPackageName(name)) return false;  // null, or would reach outside the sticker folder
    {
      std::lock_guard<std::mutex> lock(g_stickerPaperNameMutex);
      g_stickerPaperName = name;
    }
    g_bStickerPaperChanged = true;
    return true;
  });
}
