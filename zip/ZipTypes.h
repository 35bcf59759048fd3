// Result codes and the entry record shared by every layer of the ZIP module.
#pragma once
#include <cstdint>

#include "platform/FileSystem.h"

namespace qmzzip {

// Result of every call of the module: plain values, never combined; 0 is
// success.
using ZipResult = uint32_t;
constexpr ZipResult kZipOk = 0x00000000;
constexpr ZipResult kZipCannotOpen = 0x00000200;  // archive, end record or target file
constexpr ZipResult kZipWriteFailed = 0x00000400;
constexpr ZipResult kZipDamaged = 0x00000700;  // central or local header
constexpr ZipResult kZipReadFailed = 0x00000800;
constexpr ZipResult kZipPasswordFailed = 0x00001000;
constexpr ZipResult kZipBadArgument = 0x00010000;
constexpr ZipResult kZipWrongHandleKind = 0x00080000;
constexpr ZipResult kZipCannotSeekHandle = 0x02000000;
constexpr ZipResult kZipBadData = 0x05000000;  // data unreadable, not inflatable or short

// Internal results of the archive reader; zlib's negative codes also pass
// through the entry stream reads.
constexpr int32_t kReaderOk = 0;
constexpr int32_t kReaderShortRead = -1;  // cannot position, or a read came up short
constexpr int32_t kReaderNoMoreEntries = -100;
constexpr int32_t kReaderBadParameter = -102;
constexpr int32_t kReaderBadStructure = -103;
constexpr int32_t kReaderOutOfMemory = -104;
constexpr int32_t kReaderCrcMismatch = -105;
constexpr int32_t kReaderPasswordFailed = -106;

// Paths are at most this many characters, plus the terminator.
constexpr uint32_t kMaxPathLength = 259;
constexpr uint32_t kPathBufferSize = kMaxPathLength + 1;

// Windows attribute word of an entry.
constexpr uint32_t kAttributeReadOnly = 0x01;
constexpr uint32_t kAttributeHidden = 0x02;
constexpr uint32_t kAttributeSystem = 0x04;
constexpr uint32_t kAttributeDirectory = 0x10;
constexpr uint32_t kAttributeArchive = 0x20;

using qmzplat::FileTime;

struct ArchiveEntryRecord {
  int32_t index = 0;  // for the request -1: the number of entries
  char name[kPathBufferSize] = {};  // sanitised, never absolute
  FileTime accessTime = 0;  // UTC, as are the other two
  FileTime creationTime = 0;
  FileTime modificationTime = 0;
  uint32_t attributes = 0;
  uint32_t compressedSize = 0;
  uint32_t uncompressedSize = 0;
};

}  // namespace qmzzip
