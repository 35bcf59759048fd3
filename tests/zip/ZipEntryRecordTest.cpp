// Entry records: sanitised names, attributes, times, caching and refusals.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>

#include "ZipTestSupport.h"
#include "zip/EntryNameEncoding.h"
#include "zip/ZipEntryRecord.h"

namespace {

using namespace qmzzip;
using namespace ziptest;

// Each result is the tail of the stored name: a drive, leading separators and everything up to the
// last climbing part are cut off, not resolved. So "a/b/../x" gives "x" and not "a/x". Both
// separators count, mixed as well, and ".." counts only as a whole part, which leaves "..x" alone.
TEST(ZipEntryRecord, SanitisedNamesAreNeverAbsoluteAndNeverClimb) {
  const struct {
    const char* stored;
    const char* sanitised;
  } cases[] = {
      {"x.txt", "x.txt"},
      {"C:/data/x.txt", "data/x.txt"},
      {"C:\\data\\x.txt", "data\\x.txt"},
      {"7:x.txt", "x.txt"},  // any character before the colon
      {"/abs/x.txt", "abs/x.txt"},
      {"\\abs\\x.txt", "abs\\x.txt"},
      {"//x.txt", "x.txt"},
      {"../x", "x"},
      {"../../x", "x"},
      {"a/../../x", "x"},
      {"a/b/../x", "x"},
      {"..\\x", "x"},
      {"a\\..\\..\\x", "x"},
      {"a/..\\b\\../x", "x"},
      {"a\\../x", "x"},
      {"C:../x", "x"},
      {"/C:/../x", "x"},
      {"..", ""},
      {"..x", "..x"},
      {"a/..", "a/.."},  // no separator after it: names the root's a, harmless
      {"./x", "./x"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_STREQ(SanitizeEntryName(c.stored), c.sanitised) << c.stored;
}

// Decoding alone is not enough, since the last rows have well-placed lead and continuation bytes
// but forbidden values. C0 AF would decode to 2F, which is '/', ED A0 80 to D800, and F4 90 80 80
// to 110000, one past the highest code point.
TEST(ZipEntryRecord, OnlyWellFormedUtf8CountsAsUtf8) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain.txt", true},
      {"\xE4\xB8\xAD\xF0\x9F\x98\x80", true},  // three and four bytes
      {"\xE4\xB8", false},                        // cut short
      {"\xB8\xAD", false},                        // continuation without a lead
      {"\xC0\xAF", false},                        // overlong '/'
      {"\xED\xA0\x80", false},                    // surrogate
      {"\xF4\x90\x80\x80", false},                // above U+10FFFF
      {"\xFF", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
}

// The choice goes in this order: a flagged name is kept as stored; an unflagged one is kept if it
// is well-formed UTF-8; otherwise it is converted from GBK, or kept if that fails too. The bytes
// D5 5C show why conversion has to come before separators are looked for: in the raw bytes, 5C
// would split one character in two.
TEST(ZipEntryRecord, UnflaggedNamesThatAreNotUtf8AreReadAsGbk) {
  const struct {
    const char* stored;
    uint32_t flag;
    const char* name;
  } cases[] = {
      {"plain.txt", 0, "plain.txt"},
      {"\xE4\xB8\xAD.txt", kFlagUtf8Name, "中.txt"},
      {"\xE4\xB8\xAD.txt", 0, "中.txt"},  // UTF-8 as Linux tools store it, unflagged
      {"\xD6\xD0.txt", 0, "中.txt"},
      {"\xD6\xD0.txt", kFlagUtf8Name, "\xD6\xD0.txt"},  // the flag is taken at its word
      {"\xD5\x5C.txt", 0, "誠.txt"},                    // a backslash as second byte
      {"\xC0\xAF", 0, "蜡"},                            // an overlong '/' is a GBK character
      {"\xFF\xFE", 0, "\xFF\xFE"},                      // neither: as stored
  };
  for (const auto& c : cases) EXPECT_EQ(EntryNameInUtf8(c.stored, c.flag), c.name) << c.stored;
}

// Hosts 3 and 10 are read as a Unix mode in the upper 16 bits, the other hosts here as DOS bits in
// the low byte. For a mode, a missing owner write bit gives read-only, so a mode of 0 is
// read-only, and the archive bit is set in each case. The mask 0x37 is the sum of the five
// attributes: 1, 2, 4, 0x10 and 0x20.
TEST(ZipEntryRecord, AttributesFollowTheHostThatMadeTheEntry) {
  const struct {
    uint32_t host;
    uint32_t external;
    uint32_t attributes;
  } cases[] = {
      {0, 0x21, kAttributeReadOnly | kAttributeArchive},
      {0, 0x10, kAttributeDirectory},
      {0, 0xFFFFFFFF, 0x37},  // no other bit is ever set
      {7, 0x02, kAttributeHidden},
      {11, 0x04, kAttributeSystem},
      {14, 0x20, kAttributeArchive},
      {3, 040755u << 16, kAttributeDirectory | kAttributeArchive},
      {3, 0100644u << 16, kAttributeArchive},
      {3, 0100444u << 16, kAttributeReadOnly | kAttributeArchive},
      {3, 0, kAttributeReadOnly | kAttributeArchive},
      {10, (0100644u << 16) | 0x11, kAttributeArchive},  // DOS bits are not read for a Unix mode
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AttributesFromHost(c.host, c.external), c.attributes) << "host " << c.host << " external " << std::hex
                                                                     << c.external;
  }
}

// The invalid values still fit their bit fields, so they reach the conversion unchanged: month 13
// in 4 bits, hour 24 in 5, minute 60 in 6, and second 60 as 30 in 5. A stamp of 0 is invalid
// because month and day start at 1.
TEST(ZipEntryRecord, DosStampsOutsideTheCalendarAreRefused) {
  const auto stamp = [](int year, int month, int day) {
    return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
  };
  const auto clock = [](int hour, int minute, int second) {
    // Seconds are stored in steps of two, so only even ones survive: 44 is kept as 22, and 58 is
    // the largest valid value.
    return static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2));
  };
  FileTime local = 0;
  ASSERT_TRUE(DosStampToFileTime(stamp(2020, 6, 15), clock(12, 30, 44), &local));
  // The number is 2020-06-15 12:30:44 read as UTC. The conversion itself applies no time zone, so
  // the test does not have to set one.
  EXPECT_EQ(local, FileTimeOfUnix(1592224244));
  // 1980 is a leap year and the first year a stamp can hold, so this is a valid day; the same day
  // in 2021 is refused below.
  ASSERT_TRUE(DosStampToFileTime(stamp(1980, 2, 29), clock(23, 59, 58), &local));
  const struct {
    uint16_t date;
    uint16_t time;
  } invalid[] = {
      {0, 0}, {stamp(2020, 13, 1), 0}, {stamp(2021, 2, 29), 0}, {stamp(2020, 1, 1), clock(24, 0, 0)},
      {stamp(2020, 1, 1), clock(0, 60, 0)}, {stamp(2020, 1, 1), clock(0, 0, 60)},
  };
  for (const auto& c : invalid) EXPECT_FALSE(DosStampToFileTime(c.date, c.time, &local)) << c.date << " " << c.time;
}

std::vector<uint8_t> Concatenate(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  for (uint8_t byte : b) a.push_back(byte);
  return a;
}

// Builds one extra field block: two tag bytes, a little-endian length, then the data. A declared
// length of 0 or more replaces the real one, which lets a block claim more than it holds. 300
// bytes give the length bytes 2C 01.
std::vector<uint8_t> Block(uint8_t tag0, uint8_t tag1, const std::vector<uint8_t>& data, int declared = -1) {
  const auto length = static_cast<uint16_t>(declared < 0 ? data.size() : declared);
  return Concatenate({tag0, tag1, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)}, data);
}

// The flags are not derived from the times, so a test can make them disagree. Going through
// uint32_t keeps the shifts well defined for times before 1970, such as -86400.
std::vector<uint8_t> UtData(uint8_t flags, std::vector<int32_t> times) {
  std::vector<uint8_t> data = {flags};
  for (int32_t t : times) {
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<uint8_t>(static_cast<uint32_t>(t) >> (8 * i)));
  }
  return data;
}

// Bits 1, 2 and 4 of the flags stand for modification, access and creation, and only the times
// whose bit is set are stored, in that order. With 0x06 the first four bytes are therefore the
// access time. A time that is not flagged, or not there in full, leaves the DOS time in place.
TEST(ZipEntryRecord, UtBlockTimesReplaceTheDosTimesThatItCarries) {
  constexpr int64_t kDos = 1000000000;
  // A length of 300 needs both length bytes. Reading only the low one, 44, would resume the search
  // inside the filler and miss the block that follows.
  const std::vector<uint8_t> other300 = Block(0x99, 0x99, std::vector<uint8_t>(300, 'U'));
  // The cut block declares 13 bytes, one for the flags and three times four, but holds 9, so the
  // first two times are used and the third is not. A block with nothing behind its length gives no
  // times and must not be read past the end of the field.
  const struct {
    const char* what;
    std::vector<uint8_t> extra;
    int64_t modification, access, creation;
  } cases[] = {
      {"modification only", Block('U', 'T', UtData(0x01, {1500000000})), 1500000000, kDos, kDos},
      {"all three", Block('U', 'T', UtData(0x07, {1500000000, 1400000000, 1300000000})), 1500000000, 1400000000,
       1300000000},
      {"access and creation", Block('U', 'T', UtData(0x06, {1400000000, 1300000000})), kDos, 1400000000,
       1300000000},
      {"after a block of 300 bytes", Concatenate(other300, Block('U', 'T', UtData(0x03, {1500000000, 1400000000}))),
       1500000000, 1400000000, kDos},
      {"times cut by the end of the field", Block('U', 'T', UtData(0x07, {1500000000, 1400000000}), 13), 1500000000,
       1400000000, kDos},
      {"negative time", Block('U', 'T', UtData(0x01, {-86400})), -86400, kDos, kDos},
      {"only the tag and length left", Concatenate(Block('x', 'y', {1, 2}), {'U', 'T', 5, 0}), kDos, kDos, kDos},
      {"a field of four bytes", {'U', 'T', 5, 0}, kDos, kDos, kDos},
      {"no flags", Block('U', 'T', UtData(0x00, {1500000000})), kDos, kDos, kDos},
  };
  for (const auto& c : cases) {
    ArchiveEntryRecord record;
    // All three start from the same DOS time, so each field shows afterwards whether the block
    // replaced it.
    record.modificationTime = record.accessTime = record.creationTime = FileTimeOfUnix(kDos);
    ApplyExtendedTimestamps(c.extra.data(), static_cast<uint32_t>(c.extra.size()), &record);
    EXPECT_EQ(UnixOfFileTime(record.modificationTime), c.modification) << c.what;
    EXPECT_EQ(UnixOfFileTime(record.accessTime), c.access) << c.what;
    EXPECT_EQ(UnixOfFileTime(record.creationTime), c.creation) << c.what;
  }
}

TEST(ZipEntryRecord, RecordTimesFromTheArchiveHeaders) {
  // DOS stamps carry no zone and are taken as local time, so the zone must be fixed before the
  // records are read or the expected numbers would depend on the machine.
  ScopedTimeZone zone("UTC");
  constexpr int64_t kDos = 1592224244;  // 2020-06-15 12:30:44, read as UTC here
  const std::map<std::string, std::array<int64_t, 3>> expected = {  // modification, access, creation
      {"dos-only.txt", {kDos, kDos, kDos}},
      {"ut-mtime.txt", {1500000000, kDos, kDos}},
      {"ut-all.txt", {1500000000, 1400000000, 1300000000}},
      {"ut-after-other.txt", {1500000000, 1400000000, kDos}},
      {"ut-cut.txt", {1500000000, kDos, kDos}},
  };
  ZipHandle* handle = OpenFixture("timestamps.zip", "out");
  ASSERT_NE(handle, nullptr);
  for (const EntryResult& entry : ReadAllRecords(handle)) {
    ASSERT_EQ(entry.result, kZipOk);
    const ArchiveEntryRecord& record = entry.record;
    const std::string name = record.name;
    // An invalid DOS stamp does not fail the entry. It gives times of 0, and a timestamp block can
    // still fill in those it carries, here only the modification time.
    if (name.rfind("zero-stamp", 0) == 0) {
      EXPECT_EQ(record.accessTime, 0) << name;
      EXPECT_EQ(record.creationTime, 0) << name;
      EXPECT_EQ(record.modificationTime, name == "zero-stamp-ut.txt" ? FileTimeOfUnix(1500000000) : 0) << name;
      continue;
    }
    // at() throws for a name that is not in the table, so an unexpected entry fails the test
    // instead of passing unchecked.
    const auto& times = expected.at(name);
    EXPECT_EQ(record.modificationTime, FileTimeOfUnix(times[0])) << name;
    EXPECT_EQ(record.accessTime, FileTimeOfUnix(times[1])) << name;
    EXPECT_EQ(record.creationTime, FileTimeOfUnix(times[2])) << name;
  }
  CloseArchiveReader(handle);
}

TEST(ZipEntryRecord, RecordsCarryAttributesAndSizesOfTheCentralHeader) {
  const std::map<std::string, uint32_t> expected = {
      {"unix-dir/", kAttributeDirectory | kAttributeArchive},
      {"unix-644.txt", kAttributeArchive},
      {"unix-444.txt", kAttributeReadOnly | kAttributeArchive},
      {"unix-dos-bits.txt", kAttributeReadOnly | kAttributeArchive},
      {"dos-readonly.txt", kAttributeReadOnly | kAttributeArchive},
      {"dos-archive.txt", kAttributeArchive},
      {"dos-hidden-system.txt", kAttributeHidden | kAttributeSystem | kAttributeArchive},
      {"dos-dir/", kAttributeDirectory},
      {"ntfs-readonly.txt", kAttributeReadOnly},
  };
  ZipHandle* handle = OpenFixture("attributes.zip", "out");
  ASSERT_NE(handle, nullptr);
  const std::vector<EntryResult> entries = ReadAllRecords(handle);
  // Equal counts together with the lookup by name below catch both a missing entry and an unknown
  // one, as long as no name occurs twice.
  ASSERT_EQ(entries.size(), expected.size());
  for (const EntryResult& entry : entries) {
    ASSERT_EQ(entry.result, kZipOk);
    EXPECT_EQ(entry.record.attributes, expected.at(entry.record.name)) << entry.record.name;
    const bool folder = std::string(entry.record.name).back() == '/';
    // Each file in this archive has a size equal to the length of its own name, so no table of
    // sizes is needed; folders have size 0.
    EXPECT_EQ(entry.record.uncompressedSize, folder ? 0 : std::strlen(entry.record.name)) << entry.record.name;
  }
  CloseArchiveReader(handle);
}

TEST(ZipEntryRecord, RecordsAreTheSameInAnyOrderAndTheCountAsksForNothing) {
  ZipHandle* handle = OpenFixture("tree-zip.zip", "out");
  ASSERT_NE(handle, nullptr);
  const std::vector<EntryResult> forward = ReadAllRecords(handle);
  // The index is signed so that the loop can end below 0. Going backwards asks for a lower entry
  // each time, which stepping forward from the last one cannot reach, so a record must not depend
  // on what was read before it.
  for (int32_t index = static_cast<int32_t>(forward.size()) - 1; index >= 0; --index) {
    ArchiveEntryRecord record;
    ASSERT_EQ(GetArchiveEntry(handle, index, &record), kZipOk);
    EXPECT_EQ(record.index, index);
    EXPECT_STREQ(record.name, forward[index].record.name);
    EXPECT_EQ(record.modificationTime, forward[index].record.modificationTime);
    EXPECT_EQ(record.compressedSize, forward[index].record.compressedSize);
  }
  ArchiveEntryRecord count;
  // The fields are set to something other than 0 first, so the checks below prove that the call
  // clears them and does not merely leave them alone.
  count.modificationTime = count.attributes = count.compressedSize = 5;
  // Index -1 asks for the number of entries, which comes back in the record's index field.
  ASSERT_EQ(GetArchiveEntry(handle, -1, &count), kZipOk);
  EXPECT_EQ(count.index, 9);
  EXPECT_EQ(count.modificationTime, 0);
  EXPECT_EQ(count.attributes, 0u);
  EXPECT_EQ(count.compressedSize, 0u);
  CloseArchiveReader(handle);
}

// A bad local header or method affects its own entry only, since the walk goes through the central
// directory. A bad central header also costs the entries behind it, because the next header cannot
// be reached past it: damage at entry 1 fails entry 2 as well.
TEST(ZipEntryRecord, DamageFailsOnlyTheEntriesItReaches) {
  const struct {
    const char* fixture;
    std::vector<ZipResult> results;
  } cases[] = {
      {"method12.zip", {kZipOk, kZipDamaged, kZipOk}},
      {"damaged-local.zip", {kZipOk, kZipDamaged, kZipOk}},
      {"damaged-central.zip", {kZipOk, kZipDamaged, kZipDamaged}},
      {"long-names.zip", {kZipOk, kZipCannotOpen, kZipOk, kZipOk}},  // a stored name of 260 is refused
  };
  for (const auto& c : cases) {
    ZipHandle* handle = OpenFixture(c.fixture, "out");
    ASSERT_NE(handle, nullptr);
    std::vector<ZipResult> results;
    // The records are read to the end even after a failure, so the results line up with the entry
    // indexes and show which entries recover.
    for (const EntryResult& entry : ReadAllRecords(handle)) {
      results.push_back(entry.result);
      if (entry.result != kZipOk) {
        EXPECT_STREQ(entry.record.name, "") << c.fixture;
      }
    }
    EXPECT_EQ(results, c.results) << c.fixture;
    CloseArchiveReader(handle);
  }
}

}  // namespace
