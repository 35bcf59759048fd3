/*
 * Locates the end record by searching backwards, derives from it where the central directory lies,
 * and then walks the entries one header at a time. The directory object is a cursor:
 * currentPosition, currentIndex and current describe one entry, RewindEntries and StepToNextEntry
 * move it, and currentValid tells whether its header could be read. Header offsets pass through
 * SeekArchive, which adds prefix to reach the place in the source. CheckLocalHeader compares the
 * entry's local header with the cursor's central one before its data is used.
 */
#include "zip/ZipCentralDirectory.h"

#include <algorithm>
#include <initializer_list>

#include "zip/ArchiveEntryStream.h"

namespace qmzzip {

namespace {

constexpr uint32_t kMaxEndRecordDistance = 65535;  // record plus the longest comment
constexpr uint32_t kEndSearchStep = 1024;
constexpr uint32_t kEndSearchWindow = kEndSearchStep + 4;  // windows overlap by a signature

// Assembles the value byte by byte, so it does not depend on the host's byte order: 0x50 0x4B
// becomes 0x4B50. On a short read *out is 0, not a partial value.
int32_t ReadLittleEndian(ZipByteSource* source, int byteCount, uint32_t* out) {
  *out = 0;
  uint32_t value = 0;
  for (int i = 0; i < byteCount; ++i) {
    uint8_t byte = 0;
    if (ReadByteSource(&byte, 1, 1, source) != 1) return kReaderShortRead;
    value |= static_cast<uint32_t>(byte) << (8 * i);
  }
  *out = value;
  return kReaderOk;
}

// One field of a header: where it goes and how many bytes it has.
struct HeaderField {
  uint32_t* target;
  int byteCount;
};

// Reads the fields in list order with no seeks between, so a list has to follow the header's
// layout exactly, unused fields included.
int32_t ReadHeaderFields(ZipByteSource* source, std::initializer_list<HeaderField> fields) {
  for (const HeaderField& field : fields) {
    if (ReadLittleEndian(source, field.byteCount, field.target) != kReaderOk) return kReaderShortRead;
  }
  return kReaderOk;
}

bool EndSignatureAt(const uint8_t* bytes) {
  return bytes[0] == 'P' && bytes[1] == 'K' && bytes[2] == 5 && bytes[3] == 6;
}

struct EndRecord {
  uint32_t signature = 0;
  uint32_t thisDisk = 0;
  uint32_t centralDisk = 0;
  uint32_t entriesOnThisDisk = 0;
  uint32_t totalEntries = 0;
  uint32_t centralSize = 0;
  uint32_t centralOffset = 0;
  uint32_t commentLength = 0;
};

bool ReadEndRecord(ZipByteSource* source, uint32_t position, EndRecord* record) {
  if (SeekByteSource(source, position) != 0) return false;
  return ReadHeaderFields(source, {{&record->signature, 4},
                                   {&record->thisDisk, 2},
                                   {&record->centralDisk, 2},
                                   {&record->entriesOnThisDisk, 2},
                                   {&record->totalEntries, 2},
                                   {&record->centralSize, 4},
                                   {&record->centralOffset, 4},
                                   {&record->commentLength, 2}}) == kReaderOk;
}

// Offsets count from the start of a disk, so an archive split over several could not be read
// through one source.
bool IsSingleDiskRecord(const EndRecord& record) {
  return record.totalEntries == record.entriesOnThisDisk && record.thisDisk == 0 && record.centralDisk == 0;
}

// A failed read leaves current with the previous entry's fields, so currentValid has to be tested
// before they are used.
int32_t ReadCurrentHeader(ZipCentralDirectory* directory) {
  const int32_t result =
      ReadCentralHeader(directory, &directory->current, &directory->currentLocalOffset, nullptr, 0);
  directory->currentValid = result == kReaderOk;
  return result;
}

}  // namespace

int32_t ReadLe16(ZipByteSource* source, uint32_t* out) { return ReadLittleEndian(source, 2, out); }
int32_t ReadLe32(ZipByteSource* source, uint32_t* out) { return ReadLittleEndian(source, 4, out); }

// Searches from the end, where the record sits with nothing but its comment behind it, and returns
// the signature nearest the end, relative to the source's start.
uint32_t FindEndRecord(ZipByteSource* source) {
  uint32_t size = 0;
  if (!ByteSourceSize(source, &size)) return kEndRecordNotFound;
  const uint32_t maxBack = std::min(size, kMaxEndRecordDistance);
  if (maxBack <= 4) return kEndRecordNotFound;
  uint8_t window[kEndSearchWindow];
  uint32_t back = 4;
  while (back < maxBack) {
    // For a size of 5000 the first turn has back 1028 and reads 3972 to 5000, the second has back
    // 2052 and reads 2948 to 3976. The 4 shared bytes catch a signature lying across the border.
    back = std::min(back + kEndSearchStep, maxBack);
    const uint32_t readPosition = size - back;
    const uint32_t readSize = std::min(kEndSearchWindow, back);
    if (SeekByteSource(source, readPosition) != 0) return kEndRecordNotFound;
    if (ReadByteSource(window, readSize, 1, source) != 1) return kEndRecordNotFound;
    for (int64_t i = static_cast<int64_t>(readSize) - 4; i >= 0; --i) {
      if (EndSignatureAt(window + i)) return readPosition + static_cast<uint32_t>(i);
    }
  }
  return kEndRecordNotFound;
}

// Takes ownership of source in either case: the directory keeps it, and failure closes it.
ZipCentralDirectory* OpenCentralDirectory(ZipByteSource* source) {
  const uint32_t position = FindEndRecord(source);
  EndRecord record;
  const bool found = position != kEndRecordNotFound && ReadEndRecord(source, position, &record);
  const uint64_t endPosition = static_cast<uint64_t>(source->initialOffset) + position;
  // 64-bit, so that an offset and a size that wrap around cannot pass.
  const uint64_t centralEnd = static_cast<uint64_t>(record.centralOffset) + record.centralSize;
  // The central directory has to end at or before the end record, or the subtraction for prefix
  // would wrap.
  if (!found || !IsSingleDiskRecord(record) || endPosition < centralEnd) {
    CloseByteSource(source);
    return nullptr;
  }
  auto* directory = new ZipCentralDirectory;
  directory->source = source;
  // The gap is what lies in front of the archive. With an initial offset of 100, the end record at
  // 900 and a directory of 150 bytes at 700, it is 1000 - 850 = 150, and the directory starts at
  // 150 + 700 = 850 in the file.
  directory->prefix = static_cast<uint32_t>(endPosition - centralEnd);
  // The prefix already contains the old initial offset, which would otherwise be added twice.
  source->initialOffset = 0;  // from here on positions are prefix + archive offset
  directory->entryCount = record.entriesOnThisDisk;
  directory->centralSize = record.centralSize;
  directory->centralOffset = record.centralOffset;
  RewindEntries(directory);  // a damaged first entry is reported when it is asked for
  return directory;
}

int32_t CloseCentralDirectory(ZipCentralDirectory* directory) {
  if (directory == nullptr) return kReaderBadParameter;
  // The stream is reachable only through the directory and points to its source, so it goes first.
  if (directory->openStream != nullptr) CloseEntryStream(directory);
  CloseByteSource(directory->source);
  delete directory;
  return kReaderOk;
}

int32_t SeekArchive(ZipCentralDirectory* directory, uint32_t archiveOffset) {
  return SeekByteSource(directory->source, directory->prefix + archiveOffset);
}

int32_t ReadCentralHeader(ZipCentralDirectory* directory, CentralHeaderFields* fields, uint32_t* localOffset,
                          char* name, uint32_t nameSize) {
  if (directory == nullptr) return kReaderBadParameter;
  if (SeekArchive(directory, directory->currentPosition) != 0) return kReaderShortRead;
  ZipByteSource* source = directory->source;
  CentralHeaderFields header;
  uint32_t signature = 0;
  uint32_t offset = 0;
  const int32_t result = ReadHeaderFields(source, {{&signature, 4},
                                                   {&header.versionMadeBy, 2},
                                                   {&header.versionNeeded, 2},
                                                   {&header.flag, 2},
                                                   {&header.method, 2},
                                                   {&header.dosDateTime, 4},
                                                   {&header.crc32, 4},
                                                   {&header.compressedSize, 4},
                                                   {&header.uncompressedSize, 4},
                                                   {&header.nameLength, 2},
                                                   {&header.extraLength, 2},
                                                   {&header.commentLength, 2},
                                                   {&header.diskNumberStart, 2},
                                                   {&header.internalAttributes, 2},
                                                   {&header.externalAttributes, 4},
                                                   {&offset, 4}});
  if (result != kReaderOk) return result;
  if (signature != kCentralHeaderSignature) return kReaderBadStructure;
  if (name != nullptr) {
    const uint32_t nameBytes = std::min(header.nameLength, nameSize);
    if (nameBytes > 0 && ReadByteSource(name, nameBytes, 1, source) != 1) return kReaderShortRead;
    // A name that fills the buffer gets no terminator: with nameSize 8, a name of 7 bytes gets one
    // and a name of 8 does not.
    if (nameBytes < nameSize) name[nameBytes] = '\0';
  }
  if (fields != nullptr) *fields = header;
  if (localOffset != nullptr) *localOffset = offset;
  return kReaderOk;
}

int32_t RewindEntries(ZipCentralDirectory* directory) {
  if (directory == nullptr) return kReaderBadParameter;
  directory->currentPosition = directory->centralOffset;
  directory->currentIndex = 0;
  return ReadCurrentHeader(directory);
}

int32_t StepToNextEntry(ZipCentralDirectory* directory) {
  if (directory == nullptr) return kReaderBadParameter;
  // After a damaged header the walk stops until a rewind, because the place of the next header
  // depends on lengths that were not read.
  if (!directory->currentValid || directory->currentIndex + 1 >= directory->entryCount) {
    return kReaderNoMoreEntries;
  }
  const CentralHeaderFields& header = directory->current;
  directory->currentIndex += 1;
  // A name of 10 bytes, no extra field and a comment of 4 put the next header 14 bytes behind the
  // fixed part.
  directory->currentPosition +=
      kCentralHeaderSize + header.nameLength + header.extraLength + header.commentLength;
  return ReadCurrentHeader(directory);
}

// Header lengths vary, so an entry is reached by stepping: going from 5 to 2 rewinds to 0 and
// steps twice.
int32_t MoveToEntry(ZipCentralDirectory* directory, uint32_t index) {
  if (index < directory->currentIndex) RewindEntries(directory);
  while (directory->currentIndex < index) {
    const int32_t result = StepToNextEntry(directory);
    if (result != kReaderOk) return result;
  }
  return kReaderOk;
}

// The extra field may have another length here than in the central header, so the start of the
// data has to be computed from the lengths this method returns. Its outputs stay 0 on failure.
int32_t CheckLocalHeader(ZipCentralDirectory* directory, uint32_t* variableLength, uint32_t* extraPosition,
                         uint32_t* extraLength) {
  *variableLength = 0;
  *extraPosition = 0;
  *extraLength = 0;
  if (directory == nullptr) return kReaderBadParameter;
  const uint32_t localOffset = directory->currentLocalOffset;
  if (SeekArchive(directory, localOffset) != 0) return kReaderShortRead;
  uint32_t signature = 0, versionNeeded = 0, flag = 0, method = 0, dosDateTime = 0;
  uint32_t crc32 = 0, compressedSize = 0, uncompressedSize = 0, nameLength = 0, localExtraLength = 0;
  const int32_t result = ReadHeaderFields(directory->source, {{&signature, 4},
                                                              {&versionNeeded, 2},
                                                              {&flag, 2},
                                                              {&method, 2},
                                                              {&dosDateTime, 4},
                                                              {&crc32, 4},
                                                              {&compressedSize, 4},
                                                              {&uncompressedSize, 4},
                                                              {&nameLength, 2},
                                                              {&localExtraLength, 2}});
  if (result != kReaderOk) return result;
  const CentralHeaderFields& central = directory->current;
  // With a data descriptor the CRC and sizes follow the data and the local header may hold zeros,
  // so they are not compared; the central header's values count.
  const bool sizesDeferred = (flag & kFlagDataDescriptor) != 0;
  const bool sizesMatch = crc32 == central.crc32 && compressedSize == central.compressedSize &&
                          uncompressedSize == central.uncompressedSize;
  if (signature != kLocalHeaderSignature || method != central.method ||
      (method != kMethodStored && method != kMethodDeflated) || (!sizesDeferred && !sizesMatch) ||
      nameLength != central.nameLength) {
    return kReaderBadStructure;
  }
  *variableLength = nameLength + localExtraLength;
  *extraPosition = localOffset + kLocalHeaderSize + nameLength;
  *extraLength = localExtraLength;
  return kReaderOk;
}

}  // namespace qmzzip
