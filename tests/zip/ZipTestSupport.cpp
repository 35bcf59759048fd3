/*
 * Gives the ZIP tests their fixtures, a scratch folder to extract into and ways to inspect what
 * arrived there. A test usually opens a fixture with OpenFixture, runs ReadAllRecords or
 * ExtractAll on the handle, and compares the outcome through ListTree, ReadText or StatusOf. The
 * handle stays with the test, which must close it, while scratch folders, directories and time
 * zones are put away by their destructors.
 */
#include "ZipTestSupport.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace ziptest {

std::string FixturePath(const std::string& name) { return std::string(QMZ_ZIP_FIXTURES) + "/" + name; }

fs::path SourceTreePath() { return fs::path(QMZ_ZIP_FIXTURES) / "src"; }

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadText(const fs::path& path) {
  const std::vector<uint8_t> bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

ScratchFolder::ScratchFolder() {
  // mkdtemp replaces the X characters in place, so it needs a writable string, which afterwards
  // holds the real path.
  std::string pattern = (fs::temp_directory_path() / "qmz-zip-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  for (const auto& entry : fs::recursive_directory_iterator(path_, ignored)) {
    // Removing a file needs write permission on its folder. The rights are added while the walk
    // stands on the folder, before it steps inside, so its contents can be listed and then
    // removed.
    if (entry.is_directory(ignored)) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
}

std::vector<std::string> ListTree(const fs::path& root) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    std::string name = fs::relative(entry.path(), root).generic_string();
    if (entry.is_directory()) name += "/";
    names.push_back(name);
  }
  // Directory iteration has no defined order; sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

FileStatus StatusOf(const fs::path& path) {
  struct stat status {};
  // A failed stat fails the test but still returns, with the zeros set above.
  if (stat(path.c_str(), &status) != 0) ADD_FAILURE() << "cannot stat " << path;
  return FileStatus{status.st_mode, status.st_atim.tv_sec, status.st_mtim.tv_sec};
}

// A FileTime counts 10,000,000 ticks per second, so Unix second 1 lies 10,000,000 above the epoch
// constant. The way back drops fractions: 15,000,000 ticks above it give 1.
qmzplat::FileTime FileTimeOfUnix(int64_t seconds) { return seconds * 10000000LL + qmzplat::kUnixEpochAsFileTime; }

int64_t UnixOfFileTime(qmzplat::FileTime time) { return (time - qmzplat::kUnixEpochAsFileTime) / 10000000LL; }

ScopedTimeZone::ScopedTimeZone(const char* zone) {
  if (const char* old = getenv("TZ")) {
    hadZone_ = true;
    // Copied before setenv, which may invalidate the pointer from getenv.
    oldZone_ = old;
  }
  setenv("TZ", zone, 1);
  tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  // A zone that was unset is removed again, since an empty TZ is not the same as none.
  if (hadZone_) setenv("TZ", oldZone_.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

qmzzip::ZipHandle* OpenFixture(const std::string& name, const std::string& folder, const char* password) {
  qmzzip::ZipHandle* handle = qmzzip::OpenArchive(FixturePath(name).c_str(), folder.c_str(), password);
  EXPECT_NE(handle, nullptr) << name << ": last result " << std::hex << qmzzip::LastReaderResult();
  return handle;
}

Directory OpenDirectory(const std::string& fixture) {
  qmzzip::ZipResult result = qmzzip::kZipOk;
  qmzzip::ZipByteSource* source =
      qmzzip::OpenByteSource(FixturePath(fixture).c_str(), 0, qmzzip::kSourcePath, &result);
  EXPECT_NE(source, nullptr) << fixture;
  // A null source becomes an empty Directory, for which unique_ptr never calls the closer.
  return Directory(source ? qmzzip::OpenCentralDirectory(source) : nullptr);
}

std::vector<EntryResult> ReadAllRecords(qmzzip::ZipHandle* handle) {
  qmzzip::ArchiveEntryRecord count;
  qmzzip::GetArchiveEntry(handle, -1, &count);
  std::vector<EntryResult> entries(static_cast<size_t>(count.index));
  for (int32_t i = 0; i < count.index; ++i) entries[i].result = qmzzip::GetArchiveEntry(handle, i, &entries[i].record);
  return entries;
}

std::vector<qmzzip::ZipResult> ExtractAll(qmzzip::ZipHandle* handle) {
  qmzzip::ArchiveEntryRecord record;
  qmzzip::GetArchiveEntry(handle, -1, &record);
  std::vector<qmzzip::ZipResult> results;
  // The count is copied first because the loop reuses record, and each GetArchiveEntry call
  // overwrites its index.
  for (int32_t i = 0, count = record.index; i < count; ++i) {
    qmzzip::GetArchiveEntry(handle, i, &record);
    results.push_back(qmzzip::ExtractArchiveEntry(handle, i, record.name));
  }
  return results;
}

}  // namespace ziptest
