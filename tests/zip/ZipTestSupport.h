// Helpers of the ZIP tests: fixture archives, scratch folders and what a test
// needs to know about the files extracted into them.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "zip/ZipCentralDirectory.h"
#include "zip/ZipHandles.h"

namespace ziptest {

namespace fs = std::filesystem;

// An archive made by tests/zip/fixtures/make_fixtures.py at build time.
std::string FixturePath(const std::string& name);
// The tree the tool-made archives were made from (its "data" folder inside).
fs::path SourceTreePath();

std::vector<uint8_t> ReadBytes(const fs::path& path);
std::string ReadText(const fs::path& path);

// A fresh folder below the system's temporary folder, removed with all it
// holds (read-only files included) when the object goes.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const fs::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

// Every path below root, relative to it, folders ending in '/'.
std::vector<std::string> ListTree(const fs::path& root);

struct FileStatus {
  mode_t mode = 0;
  int64_t accessSeconds = 0;
  int64_t modificationSeconds = 0;
};
FileStatus StatusOf(const fs::path& path);

// FileTime of a Unix time, and back.
qmzplat::FileTime FileTimeOfUnix(int64_t seconds);
int64_t UnixOfFileTime(qmzplat::FileTime time);

// Runs the body with TZ set to zone, then puts the old zone back.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone);
  ~ScopedTimeZone();

 private:
  bool hadZone_ = false;
  std::string oldZone_;
};

// Opens a fixture as a reader handle extracting into folder; fails the test
// when it cannot be opened.
qmzzip::ZipHandle* OpenFixture(const std::string& name, const std::string& folder, const char* password = nullptr);

// A fixture's central directory, opened from its path and closed with the
// object.
struct DirectoryCloser {
  void operator()(qmzzip::ZipCentralDirectory* directory) const { qmzzip::CloseCentralDirectory(directory); }
};
using Directory = std::unique_ptr<qmzzip::ZipCentralDirectory, DirectoryCloser>;
// Null when the archive does not open.
Directory OpenDirectory(const std::string& fixture);

// Records of every entry, by index, and the results of asking for them.
struct EntryResult {
  qmzzip::ArchiveEntryRecord record;
  qmzzip::ZipResult result = 0;
};
std::vector<EntryResult> ReadAllRecords(qmzzip::ZipHandle* handle);

// Extracts every entry of the open handle as the export does, returning the
// result of each.
std::vector<qmzzip::ZipResult> ExtractAll(qmzzip::ZipHandle* handle);

}  // namespace ziptest
