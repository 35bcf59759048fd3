// Decoded and uploaded sticker frames kept between sticker passes: at most
// five, looked up by (width, height, path), oldest first. GL thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "stickers/FaceStickerComponent.h"

class StickerTextureCache {
 public:
  StickerTextureCache() = default;
  ~StickerTextureCache() { Clear(); }
  StickerTextureCache(const StickerTextureCache&) = delete;
  StickerTextureCache& operator=(const StickerTextureCache&) = delete;

  // The texture holding that frame, decoding the file when no entry holds
  // it; 0 when it cannot be decoded or uploaded. A file that failed once is
  // not read again until ForgetFailures or Clear. Valid until the next call
  // or Clear.
  GLuint GetTexture(const std::string& path, int width, int height);
  // Destroys every entry with its texture, and forgets the failures.
  void Clear();
  // Lets frames that failed be tried again (a package chosen anew).
  void ForgetFailures() { failedPaths.clear(); }

  std::vector<std::unique_ptr<FaceStickerComponent>> entries;
  const int32_t maxEntries = 5;
  // Frames that could not be decoded or uploaded: decoding them on every
  // pass would cost the whole decode each frame.
  std::set<std::string> failedPaths;
};
