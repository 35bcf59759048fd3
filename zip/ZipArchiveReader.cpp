/*
 * Turns a folder and an archive source into a central directory and serves entry records from it
 * by index. Open has to succeed before ReadEntryRecord, which relies on directory_ being set. The
 * last record formed is cached, so asking for the same index again needs no archive access.
 */
#include "zip/ZipArchiveReader.h"

#include <cstring>

namespace qmzzip {

ZipArchiveReader::ZipArchiveReader(const char* password) {
  if (password != nullptr) password_ = password;
}

ZipArchiveReader::~ZipArchiveReader() {
  if (directory_ != nullptr) CloseCentralDirectory(directory_);
}

ZipResult ZipArchiveReader::Open(const void* source, uint32_t length, int32_t kind, const char* folder) {
  if (folder == nullptr) return kZipBadArgument;
  // '/' is this platform's only separator; anything else ending the folder is
  // part of its name.
  const size_t folderLength = std::strlen(folder);
  const bool endsInSeparator = folderLength > 0 && folder[folderLength - 1] == '/';
  // Counts the separator still to be added: "/a" needs 3 characters, and an empty folder becomes
  // "/". The terminator is already there, as root_ starts zeroed.
  if (folderLength + (endsInSeparator ? 0 : 1) > kMaxPathLength) return kZipCannotOpen;
  std::memcpy(root_, folder, folderLength);
  if (!endsInSeparator) root_[folderLength] = '/';
  uint32_t position = 0;
  if (kind == kSourceFileHandle && !CurrentHandlePosition(source, &position)) return kZipCannotSeekHandle;
  ZipResult result = kZipOk;
  ZipByteSource* byteSource = OpenByteSource(source, length, kind, &result);
  if (byteSource == nullptr) return result;
  // Takes over byteSource and closes it on failure, so nothing is freed here.
  directory_ = OpenCentralDirectory(byteSource);
  return directory_ == nullptr ? kZipCannotOpen : kZipOk;
}

ZipResult ZipArchiveReader::ReadEntryRecord(int32_t index, ArchiveEntryRecord* out) {
  if (index < -1 || (index >= 0 && static_cast<uint32_t>(index) >= directory_->entryCount)) {
    return kZipBadArgument;
  }
  if (index == -1) {
    *out = ArchiveEntryRecord{};
    out->index = static_cast<int32_t>(directory_->entryCount);
    return kZipOk;
  }
  // cachedIndex_ starts at -1, which was answered above, so an empty cache never matches.
  if (index == cachedIndex_) {
    *out = cachedRecord_;
    return kZipOk;
  }
  const ZipResult result = FormRecord(index, out);
  if (result == kZipOk) {
    cachedRecord_ = *out;
    cachedIndex_ = index;
  }
  return result;
}

}  // namespace qmzzip
