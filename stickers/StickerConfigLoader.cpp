// The lazy load of the current package, kept apart from the reading itself so
// that the package reader builds without the front end's state.
#include "sdk/SdkGlobals.h"
#include "stickers/StickerPackage.h"

bool LoadStickerConfig(Json::Value& config, StickerFrameIndexTable& frameIndex, StickerFramePathTable& framePaths,
                       StickerKeypointTable& keypointIndices) {
  if (!g_bStickerLoadingEnabled) return false;
  // Cleared before the name is read: a change made during this load is
  // loaded again by the next pass.
  if (!g_bStickerPaperChanged.exchange(false)) return true;
  ClearStickerData(frameIndex, framePaths, keypointIndices);
  // Frames that failed in the package chosen before may load now.
  g_stickerTextureCache.ForgetFailures();
  std::string packageFolder, configPath;
  {
    std::lock_guard<std::mutex> lock(g_stickerPaperNameMutex);
    packageFolder = g_stickerPapersDirectory + "/" + g_stickerPaperName;
    configPath = packageFolder + "/" + g_stickerConfigFileName;
  }
  return ReadStickerPackage(packageFolder, configPath, config, frameIndex, framePaths, keypointIndices);
}
