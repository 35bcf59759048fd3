// The handle-based interface of the ZIP module. Every call reports a
// ZipResult and keeps the latest as a process-wide last result.
#pragma once
#include <cstdint>

#include "zip/ZipArchiveReader.h"
#include "zip/ZipTypes.h"

namespace qmzzip {

constexpr int32_t kHandleReader = 1;
constexpr int32_t kHandleWriter = 2;  // this module makes none

struct ZipHandle {
  int32_t kind = kHandleReader;
  ZipArchiveReader* object = nullptr;  // the reader, for kind 1
};

// Null when the archive cannot be opened; the reason is the last reader
// result. password may be null.
ZipHandle* OpenArchive(const char* archivePath, const char* folder, const char* password);
ZipHandle* OpenArchiveSource(const void* source, uint32_t length, int32_t kind, const char* password,
                             const char* folder);

// Clears the record's index, name and uncompressed size first.
ZipResult GetArchiveEntry(ZipHandle* handle, int32_t index, ArchiveEntryRecord* record);
ZipResult ExtractArchiveEntry(ZipHandle* handle, int32_t index, const char* targetName);

// Frees the handle; a handle of the other kind stays open.
ZipResult CloseArchiveReader(ZipHandle* handle);
ZipResult CloseArchiveWriter(ZipHandle* handle);
bool IsArchiveReaderHandle(const ZipHandle* handle);

ZipResult LastReaderResult();
ZipResult LastWriterResult();

}  // namespace qmzzip
