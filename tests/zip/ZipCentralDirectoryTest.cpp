// The end record search, the central directory cursor and the local header
// check.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "ZipTestSupport.h"
#include "zip/ZipCentralDirectory.h"

namespace {

using namespace qmzzip;
using namespace ziptest;

// The record takes 22 bytes before its comment. A comment of 65513 puts it 65535 bytes from the
// end, the farthest place that is still found; one byte more puts it at 65536 and the archive does
// not open. An archive without entries does open, with a count of 0.
TEST(ZipCentralDirectory, EndRecordIsFoundOnlyWhereTheFormatAllows) {
  const struct {
    const char* fixture;
    bool opens;
    uint32_t entries;
  } cases[] = {
      {"tree-zip.zip", true, 9},     {"comment-2000.zip", true, 9}, {"comment-65513.zip", true, 1},
      {"comment-65514.zip", false, 0}, {"empty.zip", true, 0},      {"tiny.bin", false, 0},
      {"not-a-zip.txt", false, 0},   {"disk1.zip", false, 0},       {"counts-differ.zip", false, 0},
      {"central-beyond-end.zip", false, 0},
  };
  for (const auto& c : cases) {
    Directory directory = OpenDirectory(c.fixture);
    EXPECT_EQ(directory != nullptr, c.opens) << c.fixture;
    if (directory) {
      EXPECT_EQ(directory->entryCount, c.entries) << c.fixture;
    }
  }
}

TEST(ZipCentralDirectory, EndRecordBehindALongCommentIsInALaterWindow) {
  for (const auto& [fixture, comment] : {std::pair{"comment-2000.zip", 2000u}, {"comment-65513.zip", 65513u}}) {
    const std::vector<uint8_t> bytes = ReadBytes(FixturePath(fixture));
    ZipResult result = kZipOk;
    ZipByteSource* source = OpenByteSource(bytes.data(), static_cast<uint32_t>(bytes.size()), kSourceMemory, &result);
    const uint32_t position = FindEndRecord(source);
    CloseByteSource(source);
    ASSERT_LT(position + 22, bytes.size()) << fixture;
    // The comment length is a little-endian 16-bit number at offset 20 of the record, and the
    // comment follows at offset 22.
    const uint32_t commentLength = bytes[position + 20] | (bytes[position + 21] << 8);
    EXPECT_GE(commentLength, comment) << fixture;
    EXPECT_EQ(position + 22 + commentLength, bytes.size()) << fixture << ": the record found is the last one";
  }
}

// The prefix is what must be added to the offsets stored in the archive to get positions in the
// file. Where the stored offsets already count the leading bytes, it is 0 even though the archive
// does not start the file.
TEST(ZipCentralDirectory, PrefixCountsTheBytesBeforeTheArchive) {
  const struct {
    const char* fixture;
    uint32_t prefix;
  } cases[] = {{"tree-zip.zip", 0}, {"sfx.zip", 4096}, {"sfx-adjusted.zip", 0}};
  for (const auto& c : cases) {
    Directory directory = OpenDirectory(c.fixture);
    ASSERT_NE(directory, nullptr) << c.fixture;
    EXPECT_EQ(directory->prefix, c.prefix) << c.fixture;
    EXPECT_EQ(directory->source->initialOffset, 0u);
    uint32_t variableLength = 0, extraPosition = 0, extraLength = 0;
    // This ties the prefix to its use: with a wrong one, the first local header would be looked
    // for at the wrong place and its signature would not match.
    EXPECT_EQ(CheckLocalHeader(directory.get(), &variableLength, &extraPosition, &extraLength), kReaderOk)
        << c.fixture;
  }
}

// Nine entries take eight steps. The ninth step changes nothing: the cursor stays on index 8 and
// its header remains valid, so a caller can still use the last entry after the walk ends.
TEST(ZipCentralDirectory, CursorWalksForwardStopsAtTheLastEntryAndRewinds) {
  Directory directory = OpenDirectory("tree-zip.zip");
  ASSERT_NE(directory, nullptr);
  EXPECT_TRUE(directory->currentValid);
  for (uint32_t index = 1; index < 9; ++index) {
    ASSERT_EQ(StepToNextEntry(directory.get()), kReaderOk);
    EXPECT_EQ(directory->currentIndex, index);
  }
  EXPECT_EQ(StepToNextEntry(directory.get()), kReaderNoMoreEntries);
  EXPECT_EQ(directory->currentIndex, 8u);
  EXPECT_TRUE(directory->currentValid);
  EXPECT_EQ(RewindEntries(directory.get()), kReaderOk);
  EXPECT_EQ(directory->currentIndex, 0u);
}

// The failing step still moves the index, from 0 to 1, but leaves no valid header there. From then
// on stepping and moving forward report the end of the entries and not the damage again, so a
// caller must keep the first error if it needs the reason.
TEST(ZipCentralDirectory, DamagedCentralHeaderStopsTheWalkUntilRewound) {
  Directory directory = OpenDirectory("damaged-central.zip");
  ASSERT_NE(directory, nullptr);
  EXPECT_EQ(StepToNextEntry(directory.get()), kReaderBadStructure);
  EXPECT_EQ(directory->currentIndex, 1u);
  EXPECT_FALSE(directory->currentValid);
  EXPECT_EQ(StepToNextEntry(directory.get()), kReaderNoMoreEntries);
  EXPECT_EQ(MoveToEntry(directory.get(), 2), kReaderNoMoreEntries);
  EXPECT_EQ(RewindEntries(directory.get()), kReaderOk);
  EXPECT_TRUE(directory->currentValid);
}

TEST(ZipCentralDirectory, NameIsTerminatedOnlyWhenShorterThanTheBuffer) {
  Directory directory = OpenDirectory("tree-zip.zip");
  ASSERT_NE(directory, nullptr);
  char name[8];
  // The filler shows which bytes were written. With a size of 3 the name fills the buffer, no
  // terminator is added and the fourth byte keeps its '#'; with 8, the five characters of the name
  // and a terminator fit.
  std::memset(name, '#', sizeof name);
  ASSERT_EQ(ReadCentralHeader(directory.get(), nullptr, nullptr, name, 3), kReaderOk);
  EXPECT_EQ(std::string(name, 4), "dat#");
  ASSERT_EQ(ReadCentralHeader(directory.get(), nullptr, nullptr, name, sizeof name), kReaderOk);
  EXPECT_STREQ(name, "data/");
}

// Rewinds first, so the result does not depend on where the cursor stood, and leaves the cursor on
// the entry found; callers rely on that position more than on the returned index. Entries without
// data, such as folders, are passed over.
uint32_t FirstFileWithFlag(ZipCentralDirectory* directory, uint32_t flag) {
  RewindEntries(directory);
  do {
    const CentralHeaderFields& header = directory->current;
    if ((header.flag & flag) != 0 && header.uncompressedSize > 0) return directory->currentIndex;
  } while (StepToNextEntry(directory) == kReaderOk);
  // A fatal assertion cannot be used in a function that returns a value, so the failure is
  // recorded and the test goes on.
  ADD_FAILURE() << "no entry with flag " << flag;
  return 0;
}

TEST(ZipCentralDirectory, LocalHeaderMustMatchItsCentralHeader) {
  const struct {
    const char* fixture;
    uint32_t index;
    int32_t expected;
  } cases[] = {
      {"damaged-local.zip", 0, kReaderOk},
      {"damaged-local.zip", 1, kReaderBadStructure},  // signature
      {"damaged-local.zip", 2, kReaderOk},
      {"method-mismatch.zip", 0, kReaderBadStructure},  // 8 under a central 0
      {"method12.zip", 1, kReaderBadStructure},  // neither stored nor deflated
  };
  for (const auto& c : cases) {
    Directory directory = OpenDirectory(c.fixture);
    ASSERT_NE(directory, nullptr) << c.fixture;
    // Moving reads central headers only, so it succeeds even onto an entry whose local header is
    // damaged. That is why entry 2 can be reached and checked behind the bad entry 1.
    ASSERT_EQ(MoveToEntry(directory.get(), c.index), kReaderOk);
    uint32_t variableLength = 0, extraPosition = 0, extraLength = 0;
    EXPECT_EQ(CheckLocalHeader(directory.get(), &variableLength, &extraPosition, &extraLength), c.expected)
        << c.fixture << " entry " << c.index;
  }
}

// An entry with this flag may leave its sizes out of the local header and give them after the
// data. The check must therefore not compare those fields with the central header, which holds the
// real sizes.
TEST(ZipCentralDirectory, DeferredSizesInTheLocalHeaderAreAccepted) {
  Directory directory = OpenDirectory("pipe.zip");
  ASSERT_NE(directory, nullptr);
  FirstFileWithFlag(directory.get(), kFlagDataDescriptor);
  uint32_t variableLength = 0, extraPosition = 0, extraLength = 0;
  ASSERT_EQ(CheckLocalHeader(directory.get(), &variableLength, &extraPosition, &extraLength), kReaderOk);
  const CentralHeaderFields& header = directory->current;
  // The extra field comes after the fixed part of the local header and the name. The variable
  // length covers both name and extra field, so the data starts that far behind the fixed part.
  EXPECT_EQ(extraPosition, directory->currentLocalOffset + kLocalHeaderSize + header.nameLength);
  EXPECT_EQ(variableLength, header.nameLength + extraLength);
  // A block's tag and length take 4 bytes, so more than 4 means that there is block data too.
  EXPECT_GT(extraLength, 4u) << "Info-ZIP writes a UT block";
}

}  // namespace
