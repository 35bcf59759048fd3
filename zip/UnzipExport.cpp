// The unzip export: every entry of an archive below a folder. It needs no
// initialisation or GL context and reports nothing; a damaged entry is
// skipped and the next one is tried.
#include <cstring>

#include "sdk/ExportGuard.h"
#include "sdk/QMZARSDK.h"
#include "zip/ZipHandles.h"

using namespace qmzzip;

namespace {

void ExtractEveryEntry(const char* archivePath, const char* folder) {
  // A folder that does not fit a path is refused rather than cut.
  char folderCopy[kPathBufferSize] = {};
  const bool folderFits = folder != nullptr && std::strlen(folder) < sizeof folderCopy;
  if (folderFits) std::strcpy(folderCopy, folder);
  ZipHandle* handle = folderFits ? OpenArchive(archivePath, folderCopy, nullptr) : nullptr;
  ArchiveEntryRecord record;
  GetArchiveEntry(handle, -1, &record);
  const int32_t count = record.index;
  for (int32_t index = 0; index < count; ++index) {
    GetArchiveEntry(handle, index, &record);
    ExtractArchiveEntry(handle, index, record.name);
  }
  if (IsArchiveReaderHandle(handle)) {
    CloseArchiveReader(handle);
  } else {
    CloseArchiveWriter(handle);
  }
}

}  // namespace

void QMZARSDKUnzipFileToTheFolder(const char* archivePath, const char* folder) {
  GuardVoidExport("QMZARSDKUnzipFileToTheFolder", [&] { ExtractEveryEntry(archivePath, folder); });
}
