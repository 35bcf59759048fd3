#include "zip/ZipExtraction.h"

#include <algorithm>

#include "zip/ArchiveEntryStream.h"
#include "zip/ZipArchiveReader.h"

namespace qmzzip {

namespace {

constexpr uint32_t kExtractionBufferSize = 16384;

void CreateFolderIfMissing(const std::string& path) {
  if (!qmzplat::PathExists(path.c_str())) qmzplat::CreateFolder(path.c_str());
}

// '/' is the only separator here: names made on Windows keep their folders.
std::string WithForwardSlashes(const char* name) {
  std::string converted(name);
  std::replace(converted.begin(), converted.end(), '\\', '/');
  return converted;
}

// The descriptor the archive is read through; none for a memory block.
qmzplat::FileHandle ArchiveFile(const ZipCentralDirectory& directory) {
  return directory.source->isFile ? directory.source->file : qmzplat::kNoFile;
}

}  // namespace

bool IsAbsoluteName(const std::string& name) {
  return (!name.empty() && (name[0] == '/' || name[0] == '\\')) || (name.size() >= 2 && name[1] == ':');
}

void CreateFolderLevels(const char* base, const std::string& path) {
  if (base != nullptr) CreateFolderIfMissing(base);
  if (path.empty()) return;
  const size_t separator = path.find_last_of("/\\");
  if (separator != std::string::npos && separator != 0) CreateFolderLevels(base, path.substr(0, separator));
  CreateFolderIfMissing(base != nullptr ? base + path : path);
}

ZipResult ZipArchiveReader::ExtractEntry(int32_t index, const char* targetName) {
  if (targetName == nullptr || index < 0 || static_cast<uint32_t>(index) >= directory_->entryCount) {
    return kZipBadArgument;
  }
  if (MoveToEntry(directory_, static_cast<uint32_t>(index)) != kReaderOk) return kZipDamaged;
  ArchiveEntryRecord record;
  const ZipResult result = ReadEntryRecord(index, &record);
  if (result != kZipOk) return result;
  const std::string target = WithForwardSlashes(targetName);
  if ((record.attributes & kAttributeDirectory) != 0) return ExtractDirectory(target);
  return ExtractFile(target, record);
}

ZipResult ZipArchiveReader::ExtractDirectory(const std::string& target) {
  const bool absolute = IsAbsoluteName(target);
  const size_t length = target.size() + (absolute ? 0 : std::char_traits<char>::length(root_));
  if (length > kMaxPathLength) return kZipCannotOpen;
  CreateFolderLevels(absolute ? nullptr : root_, target);
  return kZipOk;
}

ZipResult ZipArchiveReader::ExtractFile(const std::string& target, const ArchiveEntryRecord& record) {
  const size_t separator = target.find_last_of('/');
  const std::string folderPart = separator == std::string::npos ? std::string() : target.substr(0, separator + 1);
  const bool absolute = IsAbsoluteName(folderPart);
  const std::string path = absolute ? target : root_ + target;
  if (path.size() > kMaxPathLength) return kZipCannotOpen;
  CreateFolderLevels(absolute ? nullptr : root_, folderPart);
  // An entry naming the archive itself would truncate it while it is read.
  const qmzplat::FileHandle file = qmzplat::CreateFileForWriting(
      path.c_str(), (record.attributes & kAttributeReadOnly) != 0, ArchiveFile(*directory_));
  if (file == qmzplat::kNoFile) return kZipCannotOpen;
  // A failed open shows as a failed first read.
  OpenEntryStream(directory_, password_ ? password_->c_str() : nullptr);
  ZipResult result = CopyEntryData(file, record);
  qmzplat::CloseFile(file);
  if (CloseEntryStream(directory_) == kReaderCrcMismatch && result == kZipOk) result = kZipBadData;
  return result;
}

ZipResult ZipArchiveReader::CopyEntryData(qmzplat::FileHandle file, const ArchiveEntryRecord& record) {
  if (!extractionBuffer_) extractionBuffer_.reset(new uint8_t[kExtractionBufferSize]);
  uint8_t* buffer = extractionBuffer_.get();
  for (;;) {
    bool end = false;
    const int32_t n = ReadEntryStream(directory_, buffer, kExtractionBufferSize, &end);
    if (n == kReaderPasswordFailed) return kZipPasswordFailed;
    if (n < 0) return kZipBadData;
    if (n > 0 && !qmzplat::WriteFile(file, buffer, static_cast<size_t>(n))) return kZipWriteFailed;
    if (end) {
      qmzplat::SetFileTimes(file, record.creationTime, record.accessTime, record.modificationTime);
      return kZipOk;
    }
    if (n == 0) return kZipBadData;
  }
}

}  // namespace qmzzip
