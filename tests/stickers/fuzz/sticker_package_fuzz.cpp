// libFuzzer target: a "params.txt" read as the sticker loader and the sticker
// pass read it. An input whose first byte is even is the text itself; one
// whose first byte is odd drives a generator of package texts, so that most
// runs reach the parts with keys of every type and size. Nothing may throw,
// and a failed read must leave the tables empty.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "stickers/StickerPackage.h"

namespace {

namespace fs = std::filesystem;

fs::path g_package;

void RemovePackage() {
  std::error_code ignored;
  fs::remove_all(g_package, ignored);
}

// Choices taken from the input's bytes; zeros once they run out.
class Choices {
 public:
  Choices(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  unsigned Next(unsigned below) { return below ? (at_ < size_ ? data_[at_++] : 0u) % below : 0u; }
  bool Empty() const { return at_ >= size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

const char* const kPartKeys[] = {"name", "folderName", "frameNum", "frameDuration", "kpIndList", "background",
                                 "fixed", "kpUseList", "kpStInd", "kpEndInd", "xScaleBBX", "yScaleBBX",
                                 "xOffsetBBX", "yOffsetBBX", "width", "height", "fixCenter",
                                 "fixCenterIndexList"};
const char* const kRootKeys[] = {"name", "kpNum", "partNum", "rotCenterIndex", "parts"};

std::string Value(Choices& in, int depth);

std::string IntegerList(Choices& in) {
  std::string list = "[";
  for (unsigned n = in.Next(6), i = 0; i < n; ++i) list += (i ? ", " : "") + Value(in, 3);
  return list + "]";
}

// A JSON value of any kind; names and folders come from a few that exist.
std::string Value(Choices& in, int depth) {
  static const char* const kScalars[] = {"0", "1", "3", "30", "67", "68", "-1", "20001", "2147483647",
                                         "-2147483648", "4294967296", "1e300", "-1e-300", "0.5", "2.5",
                                         "true", "false", "null", "\"a\"", "\"b\"", "\"f\"", "\"\"",
                                         "\"../f\"", "\"x\\u0000y\""};
  const unsigned kind = in.Next(depth > 2 ? 1 : 4);
  if (kind == 1) return IntegerList(in);
  if (kind == 2) return "{\"k\": " + Value(in, depth + 1) + "}";
  return kScalars[in.Next(sizeof kScalars / sizeof *kScalars)];
}

std::string Part(Choices& in) {
  std::string part = "{";
  for (unsigned n = in.Next(10), i = 0; i < n; ++i) {
    const char* key = kPartKeys[in.Next(sizeof kPartKeys / sizeof *kPartKeys)];
    part += std::string(i ? ", " : "") + "\"" + key + "\": " + Value(in, 0);
  }
  return part + "}";
}

std::string GeneratedPackage(Choices& in) {
  std::string text = in.Next(2) ? "// package\n{" : "{";
  for (unsigned n = in.Next(6), i = 0; i < n; ++i) {
    const char* key = kRootKeys[in.Next(sizeof kRootKeys / sizeof *kRootKeys)];
    text += std::string(i ? ", " : "") + "\"" + key + "\": ";
    if (std::string(key) != "parts" || in.Next(4) == 0) {
      text += Value(in, 0);
      continue;
    }
    text += "[";
    for (unsigned p = in.Next(5), j = 0; j < p; ++j) text += (j ? ", " : "") + Part(in);
    text += "]";
  }
  return text + (in.Next(8) ? "}" : "");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = (fs::temp_directory_path() / "qmz-sticker-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) abort();
  g_package = pattern;
  atexit(RemovePackage);
  // Frames the generated parts may name: a and b in folder f, numbered both ways.
  fs::create_directories(g_package / "f");
  for (const char* frame : {"a_000.png", "a_1.png", "b_0.png", "b_002.png"}) std::ofstream(g_package / "f" / frame);
  // The loader prints every part's landmark list.
  if (!std::freopen("/dev/null", "w", stdout)) abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text;
  if (size > 0 && (data[0] & 1)) {
    Choices choices(data + 1, size - 1);
    text = GeneratedPackage(choices);
  } else {
    text.assign(reinterpret_cast<const char*>(data), size);
  }
  const fs::path config = g_package / "params.txt";
  std::ofstream(config, std::ios::binary | std::ios::trunc) << text;

  Json::Value root;
  StickerFrameIndexTable frameIndex;
  StickerFramePathTable framePaths;
  StickerKeypointTable keypoints;
  const bool read = ReadStickerPackage(g_package.string(), config.string(), root, frameIndex, framePaths, keypoints);
  if (!read && !(frameIndex.empty() && framePaths.empty() && keypoints.empty())) abort();
  size_t frames = 0;
  for (const auto& [name, paths] : framePaths) {
    frames += paths.size();
    if (frameIndex.count(name) != 1 || frameIndex[name] != 0 || keypoints.count(name) != 1) abort();
  }
  if (frames > static_cast<size_t>(kMaxStickerPackageFrames)) abort();
  std::vector<StickerPart> parts;
  if (!ReadStickerParts(root, &parts) && !parts.empty()) abort();
  return 0;
}
