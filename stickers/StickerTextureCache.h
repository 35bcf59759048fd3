// Decoded and uploaded sticker frames kept between sticker passes: at most
// five, looked up by (width, height, path), oldest first. GL thread only.
#pragma once
#include <cstdint>
#include <memory>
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
  // it; 0 when it cannot be decoded. Valid until the next call or Clear.
  GLuint GetTexture(const std::string& path, int width, int height);
  // Destroys every entry with its texture.
  void Clear();

  std::vector<std::unique_ptr<FaceStickerComponent>> entries;
  const int32_t maxEntries = 5;
};
