#include "zip/ZipHandles.h"

#include <atomic>
#include <memory>

namespace qmzzip {

namespace {

// Shared by every caller; concurrent calls leave whichever result came last.
std::atomic<ZipResult> g_lastReaderResult{kZipOk};
std::atomic<ZipResult> g_lastWriterResult{kZipOk};

ZipResult KeepReaderResult(ZipResult result) {
  g_lastReaderResult.store(result, std::memory_order_relaxed);
  return result;
}

ZipResult CheckReaderHandle(const ZipHandle* handle) {
  if (handle == nullptr) return kZipBadArgument;
  return handle->kind == kHandleReader ? kZipOk : kZipWrongHandleKind;
}

}  // namespace

ZipHandle* OpenArchive(const char* archivePath, const char* folder, const char* password) {
  return OpenArchiveSource(archivePath, 0, kSourcePath, password, folder);
}

ZipHandle* OpenArchiveSource(const void* source, uint32_t length, int32_t kind, const char* password,
                             const char* folder) {
  auto reader = std::make_unique<ZipArchiveReader>(password);
  if (KeepReaderResult(reader->Open(source, length, kind, folder)) != kZipOk) return nullptr;
  return new ZipHandle{kHandleReader, reader.release()};
}

ZipResult GetArchiveEntry(ZipHandle* handle, int32_t index, ArchiveEntryRecord* record) {
  record->index = 0;
  record->name[0] = '\0';
  record->uncompressedSize = 0;
  ZipResult result = CheckReaderHandle(handle);
  if (result == kZipOk) result = handle->object->ReadEntryRecord(index, record);
  return KeepReaderResult(result);
}

ZipResult ExtractArchiveEntry(ZipHandle* handle, int32_t index, const char* targetName) {
  ZipResult result = CheckReaderHandle(handle);
  if (result == kZipOk) result = handle->object->ExtractEntry(index, targetName);
  return KeepReaderResult(result);
}

ZipResult CloseArchiveReader(ZipHandle* handle) {
  const ZipResult result = CheckReaderHandle(handle);
  if (result != kZipOk) return KeepReaderResult(result);
  delete handle->object;  // closes the central directory and any open entry stream
  delete handle;
  return KeepReaderResult(kZipOk);
}

ZipResult CloseArchiveWriter(ZipHandle* handle) {
  ZipResult result = kZipOk;
  if (handle == nullptr) result = kZipBadArgument;
  else if (handle->kind != kHandleWriter) result = kZipWrongHandleKind;
  g_lastWriterResult.store(result, std::memory_order_relaxed);
  return result;
}

bool IsArchiveReaderHandle(const ZipHandle* handle) { return handle != nullptr && handle->kind == kHandleReader; }

ZipResult LastReaderResult() { return g_lastReaderResult.load(std::memory_order_relaxed); }
ZipResult LastWriterResult() { return g_lastWriterResult.load(std::memory_order_relaxed); }

}  // namespace qmzzip
