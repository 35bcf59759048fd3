#include "stickers/StickerTextureCache.h"

#include "gpuimg/PngLoader.h"

GLuint StickerTextureCache::GetTexture(const std::string& path, int width, int height) {
  for (const auto& entry : entries)
    if (entry->width == width && entry->height == height && entry->imagePath == path) return entry->texture;

  if (failedPaths.count(path)) return 0;

  ZemImgUtil::Mat image;
  // Frames of one size take turns in one texture, updated in place. A frame
  // that cannot be decoded leaves the entry as it was (with the frame it
  // last held) and is not drawn.
  for (auto entry = entries.begin(); entry != entries.end(); ++entry)
    if ((*entry)->width == width && (*entry)->height == height) {
      LoadPngToMat(&image, path);
      if ((*entry)->UploadImage(image)) {
        (*entry)->imagePath = path;
        return (*entry)->texture;
      }
      failedPaths.insert(path);
      // Without a texture name the entry holds nothing to draw.
      if ((*entry)->texture == 0) entries.erase(entry);
      return 0;
    }

  if (static_cast<int32_t>(entries.size()) >= maxEntries) {
    entries.front()->ownsTexture = true;
    entries.erase(entries.begin());
  }
  auto probe = std::make_unique<FaceStickerComponent>();
  probe->imagePath = path;
  LoadPngToMat(&image, path);
  if (!probe->UploadImage(image)) {
    failedPaths.insert(path);
    return 0;
  }
  probe->ownsTexture = false;
  entries.push_back(std::move(probe));
  return entries.back()->texture;
}

void StickerTextureCache::Clear() {
  for (auto& entry : entries) entry->ownsTexture = true;
  entries.clear();
  failedPaths.clear();
}
