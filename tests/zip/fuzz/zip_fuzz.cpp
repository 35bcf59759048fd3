// libFuzzer target: arbitrary bytes written to an archive file, opened by
// path, every record formed and every entry extracted into a scratch root, as
// the unzip export does. Anything that appears beside the root (other than
// the archive) is a name that escaped.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "zip/ZipHandles.h"

namespace {

namespace fs = std::filesystem;
using namespace qmzzip;

// Output is bounded by the sizes the central headers claim; a small input can
// claim a lot, so large entries are skipped to keep every run short.
constexpr uint64_t kLargestEntry = 1 << 20;
constexpr uint64_t kOutputBudget = 4 << 20;

fs::path g_sandbox;
fs::path g_root;
fs::path g_archive;

void RemoveSandbox() {
  std::error_code ignored;
  fs::remove_all(g_sandbox, ignored);
}

void ExpectNothingBesideTheRoot() {
  for (const auto& entry : fs::directory_iterator(g_sandbox)) {
    if (entry.path() != g_root && entry.path() != g_archive) {
      std::fprintf(stderr, "extraction wrote outside its root: %s\n", entry.path().c_str());
      abort();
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
  g_sandbox = pattern;
  g_root = g_sandbox / "root";
  g_archive = g_sandbox / "input.zip";
  atexit(RemoveSandbox);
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
  ExpectNothingBesideTheRoot();
  std::error_code ignored;
  fs::remove_all(g_root, ignored);
  return 0;
}
