// libFuzzer target: arbitrary bytes written to an archive file, opened by
// path, every record formed and every entry extracted into a root deep inside
// a scratch tree, as the unzip export does. Anything that appears at any
// level above the root (other than the archive and the way down to the root)
// is a name that escaped.
#include <dirent.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "zip/ZipHandles.h"

namespace {

namespace fs = std::filesystem;
using namespace qmzzip;

// Output is bounded by the sizes the central headers claim; a small input can
// claim a lot, so large entries are skipped to keep every run short.
constexpr uint64_t kLargestEntry = 1 << 20;
constexpr uint64_t kOutputBudget = 4 << 20;

constexpr const char* kLevelName = "u";
constexpr const char* kRootName = "root";
constexpr const char* kArchiveName = "input.zip";

// One folder of the way from the tree's top down to the root. Its listing
// stays open, so that reading it again costs no walk down the tree.
struct Level {
  fs::path path;
  DIR* listing = nullptr;
  const char* wayDown = kLevelName;  // the one entry it holds (and the top the archive)
};

fs::path g_tree;
std::vector<Level> g_levels;  // from the top down
fs::path g_root;
fs::path g_archive;

// Folders between the tree's top and the root. Leaving the tree takes
// levels + 2 climbs from the root, and a name climbing k levels takes at
// least 3k + 1 characters ("../" each, then a name), which joined to the root
// must fit a path of kMaxPathLength: with the root this deep, no climb that
// can be joined at all leaves the tree.
size_t LevelsAboveTheRoot(size_t treeLength) {
  const auto rootLength = [&](size_t levels) { return treeLength + 2 * levels + std::strlen(kRootName) + 2; };
  size_t levels = 2;
  while (rootLength(levels) + 3 * (levels + 2) + 1 <= kMaxPathLength) ++levels;
  return levels;
}

void MakeTree() {
  fs::path level = g_tree;
  for (size_t i = 0, count = LevelsAboveTheRoot(g_tree.native().size()); i <= count; ++i) {
    g_levels.push_back({level, opendir(level.c_str()), i < count ? kLevelName : kRootName});
    if (g_levels.back().listing == nullptr) abort();
    if (i < count) fs::create_directory(level /= kLevelName);
  }
  g_root = level / kRootName;
}

void RemoveTree() {
  for (Level& level : g_levels) closedir(level.listing);
  std::error_code ignored;
  fs::remove_all(g_tree, ignored);
}

bool BelongsAt(const Level& level, const char* name) {
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || std::strcmp(name, level.wayDown) == 0 ||
         (&level == &g_levels.front() && std::strcmp(name, kArchiveName) == 0);
}

void ExpectNothingAboveTheRoot() {
  for (Level& level : g_levels) {
    rewinddir(level.listing);
    while (const dirent* entry = readdir(level.listing)) {
      if (!BelongsAt(level, entry->d_name)) {
        std::fprintf(stderr, "extraction wrote outside its root: %s/%s\n", level.path.c_str(), entry->d_name);
        abort();
      }
    }
  }
}

void ExtractEverything(ZipHandle* handle) {
  ArchiveEntryRecord record;
  GetArchiveEntry(handle, -1, &record);
  uint64_t budget = kOutputBudget;
  for (int32_t index = 0, count = record.index; index < count; ++index) {
    const bool formed = GetArchiveEntry(handle, index, &record) == kZipOk;
    if (formed && (record.uncompressedSize > kLargestEntry || record.uncompressedSize > budget)) continue;
    if (formed) budget -= record.uncompressedSize;
    ExtractArchiveEntry(handle, index, record.name);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = (fs::temp_directory_path() / "qmz-zip-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) abort();
  g_tree = pattern;
  g_archive = g_tree / kArchiveName;
  MakeTree();
  atexit(RemoveTree);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::ofstream(g_archive, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  ZipHandle* handle = OpenArchive(g_archive.c_str(), g_root.c_str(), nullptr);
  if (handle != nullptr) {
    ExtractEverything(handle);
    CloseArchiveReader(handle);
  }
  ExpectNothingAboveTheRoot();
  std::error_code ignored;
  fs::remove_all(g_root, ignored);
  return 0;
}
