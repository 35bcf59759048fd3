// The archive proper: the end-of-central-directory record, a cursor over the
// central directory, and the check of each entry's local header against its
// central one. Single-disk archives without ZIP64.
#pragma once
#include <cstdint>

#include "zip/ZipByteSource.h"

namespace qmzzip {

constexpr uint32_t kEndRecordNotFound = 0xFFFFFFFF;
constexpr uint32_t kEndRecordSignature = 0x06054b50;
constexpr uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr uint32_t kCentralHeaderSize = 46;
constexpr uint32_t kLocalHeaderSize = 30;

constexpr uint32_t kFlagEncrypted = 0x0001;
constexpr uint32_t kFlagDataDescriptor = 0x0008;  // CRC and sizes follow the data
constexpr uint32_t kFlagUtf8Name = 0x0800;        // the name is UTF-8
constexpr uint32_t kMethodStored = 0;
constexpr uint32_t kMethodDeflated = 8;

struct CentralHeaderFields {
  uint32_t versionMadeBy = 0;  // high byte: the host system
  uint32_t versionNeeded = 0;
  uint32_t flag = 0;
  uint32_t method = 0;
  uint32_t dosDateTime = 0;  // date in the high half, time in the low half
  uint32_t crc32 = 0;
  uint32_t compressedSize = 0;
  uint32_t uncompressedSize = 0;
  uint32_t nameLength = 0;
  uint32_t extraLength = 0;
  uint32_t commentLength = 0;
  uint32_t diskNumberStart = 0;
  uint32_t internalAttributes = 0;
  uint32_t externalAttributes = 0;
};

struct ArchiveEntryStream;

struct ZipCentralDirectory {
  ZipByteSource* source = nullptr;  // owned
  uint32_t entryCount = 0;
  uint32_t prefix = 0;  // source bytes before the archive proper
  uint32_t centralSize = 0;
  uint32_t centralOffset = 0;
  // Cursor: the current entry and where its central header lies.
  uint32_t currentIndex = 0;
  uint32_t currentPosition = 0;
  bool currentValid = false;
  CentralHeaderFields current;
  uint32_t currentLocalOffset = 0;
  ArchiveEntryStream* openStream = nullptr;  // at most one at a time
};

// One little-endian number at the source's position: 0, or -1 with out = 0.
int32_t ReadLe16(ZipByteSource* source, uint32_t* out);
int32_t ReadLe32(ZipByteSource* source, uint32_t* out);

// Position of the end record from the source's initial offset, or
// kEndRecordNotFound.
uint32_t FindEndRecord(ZipByteSource* source);

// Takes the source over: on failure it is closed and freed.
ZipCentralDirectory* OpenCentralDirectory(ZipByteSource* source);
int32_t CloseCentralDirectory(ZipCentralDirectory* directory);

// Positions the source at an archive offset.
int32_t SeekArchive(ZipCentralDirectory* directory, uint32_t archiveOffset);

// Reads the central header at the cursor; the outputs are written only on
// success. A name shorter than nameSize gets a terminator.
int32_t ReadCentralHeader(ZipCentralDirectory* directory, CentralHeaderFields* fields, uint32_t* localOffset,
                          char* name, uint32_t nameSize);
int32_t RewindEntries(ZipCentralDirectory* directory);
int32_t StepToNextEntry(ZipCentralDirectory* directory);
// Moves the cursor to entry index, rewinding when it lies behind: 0, or the
// failing step's code.
int32_t MoveToEntry(ZipCentralDirectory* directory, uint32_t index);

// Compares the current entry's local header with its central header and
// gives the local name and extra lengths and where the extra field lies.
int32_t CheckLocalHeader(ZipCentralDirectory* directory, uint32_t* variableLength, uint32_t* extraPosition,
                         uint32_t* extraLength);

}  // namespace qmzzip
