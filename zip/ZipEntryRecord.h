// How an entry's record is formed from its headers: the sanitised name, the
// Windows attribute word and the three times.
#pragma once
#include <cstdint>

#include "zip/ZipTypes.h"

namespace qmzzip {

// The part of a name (in UTF-8, see EntryNameEncoding.h) that is safe to
// join below the root: drive prefixes, leading separators and everything up
// to the last two-dot component are dropped, so no sanitised name is
// absolute or climbs out.
const char* SanitizeEntryName(const char* storedName);

// The attribute word from the host byte of "version made by" and the central
// header's external attributes.
uint32_t AttributesFromHost(uint32_t host, uint32_t externalAttributes);

// An MS-DOS date and time as a FileTime, still in local time; false when the
// stamp is not a valid calendar time.
bool DosStampToFileTime(uint16_t date, uint16_t time, FileTime* local);

// All three times from the DOS stamp (zero when the stamp is invalid), then
// replaced by those of a "UT" block of the local extra field.
void SetRecordTimes(ArchiveEntryRecord* record, uint32_t dosDateTime, const uint8_t* extra, uint32_t extraLength);

// Only the times that lie wholly inside the field are taken.
void ApplyExtendedTimestamps(const uint8_t* extra, uint32_t extraLength, ArchiveEntryRecord* record);

}  // namespace qmzzip
