// The byte source: kinds, positioning, whole-item reads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <numeric>

#include "ZipTestSupport.h"
#include "zip/ZipCentralDirectory.h"

namespace {

using namespace qmzzip;
using namespace ziptest;

// The block and its size are usable, so the kind alone causes the refusal. result starts as kZipOk
// each time round, so a call that returns null without setting a code fails too.
TEST(ZipByteSource, UnknownKindsAreBadArguments) {
  const uint8_t block[4] = {};
  for (int32_t kind : {0, 4, -1}) {
    ZipResult result = kZipOk;
    EXPECT_EQ(OpenByteSource(block, sizeof block, kind, &result), nullptr) << kind;
    EXPECT_EQ(result, kZipBadArgument) << kind;
  }
}

TEST(ZipByteSource, MissingPathCannotBeOpened) {
  ZipResult result = kZipOk;
  EXPECT_EQ(OpenByteSource(FixturePath("no-such.zip").c_str(), 0, kSourcePath, &result), nullptr);
  EXPECT_EQ(result, kZipCannotOpen);
}

TEST(ZipByteSource, MemoryReadAcrossTheEndReturnsTheWholeItemsThatFit) {
  uint8_t block[10];
  std::iota(block, block + 10, 0);
  ZipResult result = kZipBadArgument;
  ZipByteSource* source = OpenByteSource(block, sizeof block, kSourceMemory, &result);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(result, kZipOk);
  uint8_t out[6] = {};
  ASSERT_EQ(SeekByteSource(source, 5), 0);
  EXPECT_EQ(ReadByteSource(out, 2, 3, source), 2u);  // 5 bytes left: two 2-byte items
  EXPECT_EQ(out[0], 5);
  // The odd tenth byte is not handed out after the short read: items of 2 took bytes 5 to 8, and
  // byte 9 can no longer be read on its own.
  EXPECT_EQ(ReadByteSource(out, 1, 1, source), 0u);
  ASSERT_EQ(SeekByteSource(source, 1000), 0);  // a memory source never fails to position
  EXPECT_EQ(ReadByteSource(out, 1, 1, source), 0u);
  CloseByteSource(source);
}

// Positions in a handle source count from where the handle stood when it was opened. With 100
// bytes and the handle at 40, the size is 60, and seeking to 10 reads file offset 50, whose byte
// holds 50.
TEST(ZipByteSource, FileHandleSourceStartsAtTheHandlesPositionAndStaysOpen) {
  ScratchFolder scratch;
  std::vector<char> bytes(100);
  std::iota(bytes.begin(), bytes.end(), 0);
  std::ofstream(scratch / "f", std::ios::binary).write(bytes.data(), bytes.size());
  qmzplat::FileHandle file = qmzplat::OpenFileForReading((scratch / "f").c_str());
  ASSERT_EQ(qmzplat::SeekFile(file, 40, qmzplat::SeekOrigin::Begin), 40);
  ZipResult result = kZipBadArgument;
  ZipByteSource* source = OpenByteSource(&file, 0, kSourceFileHandle, &result);
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->seekable);
  EXPECT_EQ(source->initialOffset, 40u);
  uint32_t size = 0;
  ASSERT_TRUE(ByteSourceSize(source, &size));
  EXPECT_EQ(size, 60u);
  uint8_t byte = 0;
  ASSERT_EQ(SeekByteSource(source, 10), 0);
  ASSERT_EQ(ReadByteSource(&byte, 1, 1, source), 1u);
  EXPECT_EQ(byte, 50);
  CloseByteSource(source);
  // Asking for the current position fails on a closed handle, so this must come after
  // CloseByteSource and before the test closes the handle itself.
  EXPECT_GE(qmzplat::SeekFile(file, 0, qmzplat::SeekOrigin::Current), 0) << "the caller's handle was closed";
  qmzplat::CloseFile(file);
}

// File reads go through a window of the file; they must give what the same
// bytes in memory give, wherever reads start and however large they are.
TEST(ZipByteSource, FileAndMemorySourcesReadAlike) {
  ScratchFolder scratch;
  std::vector<char> bytes(10000);
  // The low byte of i * 7 repeats every 256 bytes; adding i / 256 makes neighbouring stretches
  // differ. A read taken 4096 bytes off would be wrong by 16 in each byte instead of matching by
  // chance.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 256);
  std::ofstream(scratch / "f", std::ios::binary).write(bytes.data(), bytes.size());
  ZipResult result = kZipOk;
  ZipByteSource* file = OpenByteSource((scratch / "f").c_str(), 0, kSourcePath, &result);
  ZipByteSource* memory = OpenByteSource(bytes.data(), static_cast<uint32_t>(bytes.size()), kSourceMemory, &result);
  ASSERT_NE(file, nullptr);
  // The order of the rows matters, since a row without a position goes on from the one before.
  // They cover a read across offset 4096, an item larger than the file (no whole item), a
  // remainder of 10 bytes read as 4-byte items (2 items), and reads at and past the end.
  const struct {
    uint32_t position;  // 0xFFFFFFFF: go on from where the last read ended
    uint32_t itemSize, itemCount;
  } reads[] = {
      {0, 1, 4},       {0xFFFFFFFF, 4, 1}, {4094, 4, 1},     {0xFFFFFFFF, 1, 5000}, {100, 16384, 1},
      {100, 1, 9000},  {9990, 4, 5},       {9999, 1, 1},     {0xFFFFFFFF, 1, 1},    {20000, 1, 1},
      {3, 2, 2},       {5000, 4096, 1},    {0xFFFFFFFF, 1, 2},
  };
  for (const auto& read : reads) {
    if (read.position != 0xFFFFFFFF) {
      ASSERT_EQ(SeekByteSource(file, read.position), 0);
      ASSERT_EQ(SeekByteSource(memory, read.position), 0);
    }
    std::vector<uint8_t> fromFile(read.itemSize * read.itemCount), fromMemory(fromFile.size());
    const uint32_t fileItems = ReadByteSource(fromFile.data(), read.itemSize, read.itemCount, file);
    EXPECT_EQ(fileItems, ReadByteSource(fromMemory.data(), read.itemSize, read.itemCount, memory)) << read.position;
    // Only whole items are compared, because the bytes of a partial item are not part of the
    // result. The read at 9990 gives 2 of 5 items, so 8 of the 20 bytes count.
    fromFile.resize(fileItems * read.itemSize);
    fromMemory.resize(fromFile.size());
    EXPECT_EQ(fromFile, fromMemory) << read.position;
  }
  CloseByteSource(file);
  CloseByteSource(memory);
}

// A pipe cannot be positioned, yet opening it succeeds; the failure shows only in the calls that
// need a position or a size.
TEST(ZipByteSource, UnseekableHandleFailsEveryPositionedRead) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ZipResult result = kZipBadArgument;
  ZipByteSource* source = OpenByteSource(&ends[0], 0, kSourceFileHandle, &result);
  ASSERT_NE(source, nullptr);
  EXPECT_FALSE(source->seekable);
  EXPECT_EQ(source->initialOffset, 0u);
  EXPECT_EQ(SeekByteSource(source, 0), -1);
  uint32_t size = 0;
  EXPECT_FALSE(ByteSourceSize(source, &size));
  EXPECT_EQ(FindEndRecord(source), kEndRecordNotFound);
  CloseByteSource(source);
  // Closing the source leaves the caller's handle open, so both ends of the pipe are closed here.
  close(ends[0]);
  close(ends[1]);
}

}  // namespace
