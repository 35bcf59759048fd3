// The reader behind a reader handle: its root folder, the password copy, the
// cached entry record and the extraction buffer, over one central directory.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "zip/ZipCentralDirectory.h"
#include "zip/ZipTypes.h"

namespace qmzzip {

class ZipArchiveReader {
 public:
  explicit ZipArchiveReader(const char* password);
  ~ZipArchiveReader();
  ZipArchiveReader(const ZipArchiveReader&) = delete;
  ZipArchiveReader& operator=(const ZipArchiveReader&) = delete;

  // Forms the root from folder (a separator appended when it lacks one) and
  // opens the central directory of the source.
  ZipResult Open(const void* source, uint32_t length, int32_t kind, const char* folder);
  // Index -1 asks for the entry count.
  ZipResult ReadEntryRecord(int32_t index, ArchiveEntryRecord* out);
  // Writes entry index to targetName, taken below the root unless absolute.
  ZipResult ExtractEntry(int32_t index, const char* targetName);

  const char* Root() const { return root_; }
  ZipCentralDirectory* Directory() const { return directory_; }

 private:
  ZipResult FormRecord(int32_t index, ArchiveEntryRecord* out);
  ZipResult ExtractDirectory(const std::string& target);
  ZipResult ExtractFile(const std::string& target, const ArchiveEntryRecord& record);
  ZipResult CopyEntryData(qmzplat::FileHandle file, const ArchiveEntryRecord& record);

  ZipCentralDirectory* directory_ = nullptr;
  ArchiveEntryRecord cachedRecord_;
  int32_t cachedIndex_ = -1;
  std::optional<std::string> password_;
  std::unique_ptr<uint8_t[]> extractionBuffer_;  // made by the first extraction
  char root_[kPathBufferSize] = {};  // always ends in a separator once open
};

}  // namespace qmzzip
