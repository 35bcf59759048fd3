// Entry data streams: stored, deflated, encrypted, damaged.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "ZipTestSupport.h"
#include "zip/ArchiveEntryStream.h"

namespace {

using namespace qmzzip;
using namespace ziptest;

// Puts the cursor on the entry with this stored name.
bool MoveToName(ZipCentralDirectory* directory, const std::string& name) {
  // Starting over makes the search independent of where the cursor stood; on success it stays on
  // the entry found.
  RewindEntries(directory);
  // The rewind already stands on the first entry, so it has to be checked before the first step.
  do {
    // Zero-filled and offered one byte short, so the name is terminated even if it fills the
    // space.
    char stored[kPathBufferSize] = {};
    if (ReadCentralHeader(directory, nullptr, nullptr, stored, sizeof stored - 1) == kReaderOk && name == stored) {
      return true;
    }
  } while (StepToNextEntry(directory) == kReaderOk);
  // Records the failure without ending the test, so callers wrap the call in ASSERT_TRUE to stop
  // there.
  ADD_FAILURE() << "no entry " << name;
  return false;
}

// Tells apart how the reads stopped: ended is set at a proper end, failure is negative after an
// error, and neither holds when a read made no progress or the call limit was reached.
struct StreamRead {
  std::string data;
  int32_t failure = 0;  // the negative result that ended the reads, if any
  bool ended = false;
  size_t calls = 0;
  uint32_t largestChunk = 0;
  int32_t closeResult = 0;
};

// Opens the current entry, reads it in pieces of up to bufferSize bytes and closes it. A null
// password means none is given. The result of every stage is kept, as damage can show in a read or
// only at the close.
StreamRead ReadWholeEntry(ZipCentralDirectory* directory, const char* password, uint32_t bufferSize) {
  StreamRead read;
  EXPECT_EQ(OpenEntryStream(directory, password), kReaderOk);
  std::vector<uint8_t> buffer(bufferSize);
  // The limit turns a stream that never ends into a failed check instead of a hang. With a
  // one-byte buffer it also caps the data at 1,000,000 bytes.
  while (!read.ended && read.calls < 1000000) {
    const int32_t n = ReadEntryStream(directory, buffer.data(), bufferSize, &read.ended);
    ++read.calls;
    if (n < 0) {
      read.failure = n;
      break;
    }
    read.data.append(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(n));
    read.largestChunk = std::max(read.largestChunk, static_cast<uint32_t>(n));
    if (n == 0 && !read.ended) break;  // no progress: the caller gives up
  }
  // Closes after a failed read as well, so the directory can open another entry; a checksum
  // mismatch is reported here.
  read.closeResult = CloseEntryStream(directory);
  return read;
}

const char* const kTreeFiles[] = {"data/hello.txt", "data/empty.txt", "data/random.bin", "data/sub/notes.md",
                                  "data/sub/deep/readonly.txt"};

// Matching data is not enough: the end flag and the close result are checked too, since a stream
// could deliver the right bytes and still miss its end or fail its checksum.
TEST(ArchiveEntryStream, EveryToolsEntriesReadBackAsTheSourceFiles) {
  const struct {
    const char* fixture;
    const char* password;
  } cases[] = {
      {"tree-zip.zip", nullptr}, {"tree-7z.zip", nullptr},         {"tree-bsdtar.zip", nullptr},
      {"pipe.zip", nullptr},     {"sfx.zip", nullptr},             {"encrypted-zip.zip", "secret"},
      {"encrypted-7z.zip", "secret"},
  };
  for (const auto& c : cases) {
    Directory directory = OpenDirectory(c.fixture);
    ASSERT_NE(directory, nullptr);
    for (const char* name : kTreeFiles) {
      ASSERT_TRUE(MoveToName(directory.get(), name)) << c.fixture;
      const StreamRead read = ReadWholeEntry(directory.get(), c.password, 16384);
      EXPECT_EQ(read.failure, 0) << c.fixture << " " << name;
      EXPECT_TRUE(read.ended) << c.fixture << " " << name;
      EXPECT_EQ(read.closeResult, kReaderOk) << c.fixture << " " << name;
      EXPECT_EQ(read.data, ReadText(SourceTreePath() / name)) << c.fixture << " " << name;
    }
  }
}

TEST(ArchiveEntryStream, OneByteBufferDeliversOneByteAtATimeAndEndsWithTheLast) {
  Directory directory = OpenDirectory("tree-zip.zip");
  ASSERT_NE(directory, nullptr);
  ASSERT_TRUE(MoveToName(directory.get(), "data/hello.txt"));
  // Makes sure the test goes through decompression, where one input byte can yield many output
  // bytes that must wait for later calls.
  ASSERT_EQ(directory->current.method, kMethodDeflated);
  const StreamRead read = ReadWholeEntry(directory.get(), nullptr, 1);
  EXPECT_EQ(read.largestChunk, 1u);
  // A 5-byte file must take 5 calls; a sixth would mean that the end was only noticed by an extra
  // empty read.
  EXPECT_EQ(read.calls, read.data.size()) << "the call with the last byte sets the end flag";
  EXPECT_EQ(read.data, ReadText(SourceTreePath() / "data/hello.txt"));
  EXPECT_EQ(read.closeResult, kReaderOk);
}

TEST(ArchiveEntryStream, EmptyStoredEntryEndsOnItsFirstRead) {
  Directory directory = OpenDirectory("tree-zip.zip");
  ASSERT_NE(directory, nullptr);
  ASSERT_TRUE(MoveToName(directory.get(), "data/empty.txt"));
  const StreamRead read = ReadWholeEntry(directory.get(), nullptr, 16384);
  EXPECT_EQ(read.calls, 1u);
  // The no-progress exit of ReadWholeEntry also stops after one call that returns 0, so only this
  // flag proves a proper end.
  EXPECT_TRUE(read.ended);
  EXPECT_EQ(read.closeResult, kReaderOk);
}

TEST(ArchiveEntryStream, EmptyPasswordEntriesDecryptWithoutAPassword) {
  Directory directory = OpenDirectory("empty-password.zip");
  ASSERT_NE(directory, nullptr);
  for (const char* name : {"stored.txt", "deflated.txt"}) {
    ASSERT_TRUE(MoveToName(directory.get(), name));
    // Without this check, a fixture that was not encrypted would pass and prove nothing about
    // decryption.
    ASSERT_TRUE(directory->current.flag & kFlagEncrypted);
    const StreamRead read = ReadWholeEntry(directory.get(), nullptr, 100);
    EXPECT_EQ(read.failure, 0) << name;
    // There is no source file to compare with here, so the size in the central header and the
    // checksum at the close stand in for it.
    EXPECT_EQ(read.data.size(), directory->current.uncompressedSize) << name;
    EXPECT_EQ(read.closeResult, kReaderOk) << name;
  }
}

// Opening succeeds even with a wrong or absent password, which ReadWholeEntry checks, so a caller
// learns of it only from the first read.
TEST(ArchiveEntryStream, FailedPasswordCheckIsReportedByTheFirstRead) {
  const struct {
    const char* fixture;
    const char* entry;
    const char* password;
  } cases[] = {
      {"encrypted-zip.zip", "data/hello.txt", "wrong"},
      {"encrypted-zip.zip", "data/hello.txt", nullptr},
      {"encrypted-7z.zip", "data/hello.txt", ""},
      {"wrong-check-byte.zip", "stored.txt", nullptr},
  };
  for (const auto& c : cases) {
    Directory directory = OpenDirectory(c.fixture);
    ASSERT_NE(directory, nullptr);
    ASSERT_TRUE(MoveToName(directory.get(), c.entry));
    const StreamRead read = ReadWholeEntry(directory.get(), c.password, 16384);
    EXPECT_EQ(read.failure, kReaderPasswordFailed) << c.fixture << " with " << (c.password ? c.password : "none");
    // The first call already fails, so no wrongly decrypted bytes are handed out before the error.
    EXPECT_EQ(read.calls, 1u);
  }
}

// Shows why a caller must look at both results: a bad checksum lets every read succeed and appears
// at the close, while missing stored bytes fail a read and the close still returns kReaderOk.
TEST(ArchiveEntryStream, DamagedDataEndsInAFailureNeverInSilence) {
  const struct {
    const char* fixture;
    bool readFails;
    int32_t closeResult;
  } cases[] = {
      {"crc-mismatch.zip", false, kReaderCrcMismatch},
      {"short-stored.zip", true, kReaderOk},  // stored bytes run out before the size
      {"deflate-ends-early.zip", false, kReaderCrcMismatch},  // compared although short of its size
  };
  for (const auto& c : cases) {
    Directory directory = OpenDirectory(c.fixture);
    ASSERT_NE(directory, nullptr);
    // No search is needed, as a newly opened directory stands on an entry already.
    const StreamRead read = ReadWholeEntry(directory.get(), nullptr, 16384);
    EXPECT_EQ(read.failure < 0, c.readFails) << c.fixture;
    EXPECT_EQ(read.closeResult, c.closeResult) << c.fixture;
  }
  Directory corrupt = OpenDirectory("corrupt-deflate.zip");
  ASSERT_NE(corrupt, nullptr);
  const StreamRead read = ReadWholeEntry(corrupt.get(), nullptr, 16384);
  // Either outcome is accepted: damaged compressed data may be invalid to the decompressor, or
  // decode without error into the wrong bytes.
  EXPECT_TRUE(read.failure < 0 || read.closeResult == kReaderCrcMismatch);
}

TEST(ArchiveEntryStream, CallsWithoutAStreamOrAValidEntryAreRefused) {
  Directory directory = OpenDirectory("damaged-central.zip");
  ASSERT_NE(directory, nullptr);
  uint8_t byte = 0;
  // Starts as true so that the check below proves that the refused read clears it.
  bool ended = true;
  EXPECT_EQ(ReadEntryStream(directory.get(), &byte, 1, &ended), kReaderBadParameter);
  EXPECT_FALSE(ended);
  EXPECT_EQ(CloseEntryStream(directory.get()), kReaderBadParameter);
  ASSERT_EQ(OpenEntryStream(directory.get(), nullptr), kReaderOk);
  // Asking for zero bytes is no error on an open stream and returns 0.
  EXPECT_EQ(ReadEntryStream(directory.get(), &byte, 0, &ended), 0);
  // The next central header is damaged, so the step fails and leaves no entry that could be
  // opened.
  EXPECT_EQ(StepToNextEntry(directory.get()), kReaderBadStructure);
  EXPECT_EQ(OpenEntryStream(directory.get(), nullptr), kReaderBadParameter) << "no valid current entry";
  // The refused open did not touch the stream opened before, so there is still one to close.
  EXPECT_EQ(CloseEntryStream(directory.get()), kReaderOk);

  Directory damagedLocal = OpenDirectory("damaged-local.zip");
  ASSERT_NE(damagedLocal, nullptr);
  // The move succeeds because it depends on the central directory; the damage to the local header
  // shows only when the entry is opened.
  ASSERT_EQ(MoveToEntry(damagedLocal.get(), 1), kReaderOk);
  EXPECT_EQ(OpenEntryStream(damagedLocal.get(), nullptr), kReaderBadStructure);
}

TEST(ArchiveEntryStream, OpeningAnotherEntryClosesTheOpenStream) {
  Directory directory = OpenDirectory("tree-zip.zip");
  ASSERT_NE(directory, nullptr);
  ASSERT_TRUE(MoveToName(directory.get(), "data/hello.txt"));
  ASSERT_EQ(OpenEntryStream(directory.get(), nullptr), kReaderOk);
  uint8_t buffer[10];
  // Leaves the first stream partly read. If the next open kept it, the rest of hello.txt would
  // turn up in the data compared below. A null end flag is accepted too.
  ASSERT_EQ(ReadEntryStream(directory.get(), buffer, sizeof buffer, nullptr), 10);
  ASSERT_TRUE(MoveToName(directory.get(), "data/sub/notes.md"));
  const StreamRead read = ReadWholeEntry(directory.get(), nullptr, 64);
  EXPECT_EQ(read.data, ReadText(SourceTreePath() / "data/sub/notes.md"));
}

}  // namespace
