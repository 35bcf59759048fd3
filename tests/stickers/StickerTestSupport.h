// Shared set-up of the sticker tests: sticker packages written into a
// scratch folder of their own, and frames of one colour.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sdk/QMZARSDK.h"
#include "sdk/SdkGlobals.h"
#include "tools/ShaderResourceImages.h"

namespace stickertest {

struct Rgba {
  uint8_t r, g, b, a;
};

// A scratch "StickerPapers" folder, removed with the object. Packages are
// written below it by name.
class StickerFolder {
 public:
  StickerFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qmz-stickers-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no scratch folder";
    root_ = pattern;
  }
  ~StickerFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  StickerFolder(const StickerFolder&) = delete;
  StickerFolder& operator=(const StickerFolder&) = delete;

  std::string Root() const { return root_.string(); }
  std::string Package(const std::string& name) const { return (root_ / name).string(); }

  void WriteText(const std::string& relative, const std::string& text) const {
    const std::filesystem::path path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  // A width x height frame of one colour; RGB when rgbOnly.
  void WriteFrame(const std::string& relative, int width, int height, Rgba color, bool rgbOnly = false) const {
    const int channels = rgbOnly ? 3 : 4;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * channels);
    for (size_t i = 0; i < pixels.size(); i += channels) {
      pixels[i] = color.r, pixels[i + 1] = color.g, pixels[i + 2] = color.b;
      if (!rgbOnly) pixels[i + 3] = color.a;
    }
    const std::filesystem::path path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(qmzres::WritePng8(path.string(), width, height, channels, pixels.data()));
  }

  // Makes this folder the sticker folder and name the current package.
  void Use(const std::string& name) const {
    g_stickerPapersDirectory = Root();
    QMZARSDKChangeStickpaper(name.c_str());
  }

 private:
  std::filesystem::path root_;
};

}  // namespace stickertest
