#include "zip/ZipEntryRecord.h"

#include <cstring>
#include <string>
#include <vector>

#include "zip/EntryNameEncoding.h"
#include "zip/ZipArchiveReader.h"

namespace qmzzip {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Names come here in UTF-8 (GBK names converted first): continuation bytes
// of a multibyte character are never '/', '\' or '.', so a byte search finds
// whole characters only.
const char* SkipPastClimb(const char* name) {
  static const char* const kClimbs[] = {"\\..\\", "\\../", "/../", "/..\\"};
  for (const char* climb : kClimbs) {
    const char* found = std::strstr(name, climb);
    if (found != nullptr) return found + std::strlen(climb);
  }
  return nullptr;
}

const char* SkipOneUnsafePart(const char* name) {
  if (name[0] != '\0' && name[1] == ':') return name + 2;
  if (IsSeparator(name[0])) return name + 1;
  if (const char* rest = SkipPastClimb(name)) return rest;
  if (name[0] == '.' && name[1] == '.' && (IsSeparator(name[2]) || name[2] == '\0')) {
    return name + (name[2] == '\0' ? 2 : 3);
  }
  return nullptr;
}

bool HostKeepsWindowsAttributes(uint32_t host) { return host == 0 || host == 7 || host == 11 || host == 14; }

constexpr uint32_t kUnixOwnerWriteBit = 1u << 23;
constexpr uint32_t kUnixDirectoryBit = 1u << 30;

uint32_t LittleEndian(const uint8_t* bytes, int count) {
  uint32_t value = 0;
  for (int i = 0; i < count; ++i) value |= static_cast<uint32_t>(bytes[i]) << (8 * i);
  return value;
}

FileTime UnixSecondsToFileTime(int32_t seconds) {
  return static_cast<int64_t>(seconds) * 10000000LL + qmzplat::kUnixEpochAsFileTime;
}

}  // namespace

const char* SanitizeEntryName(const char* storedName) {
  const char* name = storedName;
  while (const char* rest = SkipOneUnsafePart(name)) name = rest;
  return name;
}

uint32_t AttributesFromHost(uint32_t host, uint32_t externalAttributes) {
  if (HostKeepsWindowsAttributes(host)) {
    return externalAttributes &
           (kAttributeReadOnly | kAttributeHidden | kAttributeSystem | kAttributeDirectory | kAttributeArchive);
  }
  // The high half is a Unix mode.
  uint32_t attributes = kAttributeArchive;
  if ((externalAttributes & kUnixOwnerWriteBit) == 0) attributes |= kAttributeReadOnly;
  if ((externalAttributes & kUnixDirectoryBit) != 0) attributes |= kAttributeDirectory;
  return attributes;
}

bool DosStampToFileTime(uint16_t date, uint16_t time, FileTime* local) {
  qmzplat::SystemTime system;
  system.year = static_cast<uint16_t>((date >> 9) + 1980);
  system.month = (date >> 5) & 15;
  system.day = date & 31;
  system.hour = time >> 11;
  system.minute = (time >> 5) & 63;
  system.second = static_cast<uint16_t>((time & 31) * 2);
  return qmzplat::SystemTimeToFileTime(system, local);
}

void ApplyExtendedTimestamps(const uint8_t* extra, uint32_t extraLength, ArchiveEntryRecord* record) {
  for (uint32_t position = 0; position + 4 < extraLength;) {
    const uint8_t* block = extra + position;
    if (block[0] == 'U' && block[1] == 'T') {
      const uint8_t flags = block[4];
      FileTime* const targets[] = {&record->modificationTime, &record->accessTime, &record->creationTime};
      uint32_t timePosition = position + 5;
      for (int bit = 0; bit < 3; ++bit) {
        if ((flags & (1 << bit)) == 0) continue;
        if (timePosition + 4 > extraLength) return;
        *targets[bit] = UnixSecondsToFileTime(static_cast<int32_t>(LittleEndian(extra + timePosition, 4)));
        timePosition += 4;
      }
      return;
    }
    position += 4 + LittleEndian(block + 2, 2);
  }
}

void SetRecordTimes(ArchiveEntryRecord* record, uint32_t dosDateTime, const uint8_t* extra, uint32_t extraLength) {
  FileTime local = 0;
  FileTime utc = 0;
  const bool valid = DosStampToFileTime(static_cast<uint16_t>(dosDateTime >> 16),
                                        static_cast<uint16_t>(dosDateTime & 0xFFFF), &local) &&
                     qmzplat::LocalFileTimeToFileTime(local, &utc);
  record->accessTime = record->creationTime = record->modificationTime = valid ? utc : 0;
  if (extraLength > 4) ApplyExtendedTimestamps(extra, extraLength, record);
}

ZipResult ZipArchiveReader::FormRecord(int32_t index, ArchiveEntryRecord* out) {
  ZipCentralDirectory* directory = directory_;
  if (MoveToEntry(directory, static_cast<uint32_t>(index)) != kReaderOk) return kZipDamaged;
  char storedName[kPathBufferSize];
  if (!directory->currentValid ||
      ReadCentralHeader(directory, nullptr, nullptr, storedName, sizeof storedName) != kReaderOk) {
    return kZipDamaged;
  }
  const CentralHeaderFields& header = directory->current;
  if (header.nameLength > kMaxPathLength) return kZipCannotOpen;  // refused, not cut
  // A GBK name grows in UTF-8, and must still fit.
  const std::string name = EntryNameInUtf8(storedName, header.flag);
  const char* sanitised = SanitizeEntryName(name.c_str());
  if (std::strlen(sanitised) > kMaxPathLength) return kZipCannotOpen;
  uint32_t variableLength = 0, extraPosition = 0, extraLength = 0;
  if (CheckLocalHeader(directory, &variableLength, &extraPosition, &extraLength) != kReaderOk) return kZipDamaged;
  std::vector<uint8_t> extra(extraLength);
  if (SeekArchive(directory, extraPosition) != 0) return kZipReadFailed;
  if (extraLength > 0 && ReadByteSource(extra.data(), 1, extraLength, directory->source) != extraLength) {
    return kZipReadFailed;
  }
  out->index = static_cast<int32_t>(directory->currentIndex);
  std::strcpy(out->name, sanitised);
  out->attributes = AttributesFromHost(header.versionMadeBy >> 8, header.externalAttributes);
  out->compressedSize = header.compressedSize;
  out->uncompressedSize = header.uncompressedSize;
  SetRecordTimes(out, header.dosDateTime, extra.data(), extraLength);
  return kZipOk;
}

}  // namespace qmzzip
