// Handles, opening and closing, the root folder and the last results.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "ZipTestSupport.h"

namespace {

using namespace qmzzip;
using namespace ziptest;

// The walk itself holds a descriptor on the folder, and that one is counted too. The number is
// therefore only good for comparing with another count taken the same way, where the extra one
// cancels out.
size_t OpenDescriptorCount() {
  size_t count = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) count += entry.exists() ? 1 : 0;
  return count;
}

TEST(ZipHandles, ArchivesThatCannotBeOpenedGiveNullAnd0x200) {
  for (const char* name : {"no-such.zip", "not-a-zip.txt", "tiny.bin", "comment-65514.zip", "disk1.zip",
                           "counts-differ.zip", "central-beyond-end.zip"}) {
    // Counted afresh for every name, so a descriptor leaked by one archive is reported for that
    // archive and does not make the following ones fail as well.
    const size_t descriptorsBefore = OpenDescriptorCount();
    EXPECT_EQ(OpenArchive(FixturePath(name).c_str(), "out", nullptr), nullptr) << name;
    EXPECT_EQ(LastReaderResult(), kZipCannotOpen) << name;
    EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore) << name << " left its file open";
  }
}

// The loop only opens and closes. An empty folder yields the root "/", so extracting here would
// write to the top of the file system.
TEST(ZipHandles, RootEndsInExactlyOneSeparator) {
  const struct {
    const char* folder;
    const char* root;
  } cases[] = {
      {"out", "out/"},
      {"out/", "out/"},
      {"", "/"},
      {"out\\", "out\\/"},  // a backslash is part of a name on this platform
  };
  for (const auto& c : cases) {
    ZipHandle* handle = OpenArchive(FixturePath("tree-zip.zip").c_str(), c.folder, nullptr);
    ASSERT_NE(handle, nullptr) << c.folder;
    EXPECT_STREQ(handle->object->Root(), c.root);
    EXPECT_EQ(CloseArchiveReader(handle), kZipOk);
  }
}

TEST(ZipHandles, FoldersThatDoNotFitAPathAreRefused) {
  ZipHandle* fits = OpenArchive(FixturePath("tree-zip.zip").c_str(), std::string(258, 'f').c_str(), nullptr);
  ASSERT_NE(fits, nullptr) << "258 characters and the separator make 259";
  CloseArchiveReader(fits);
  // 259 characters are the first length too many, since the separator would make 260; 300 is well
  // past the limit.
  for (size_t length : {259, 300}) {
    EXPECT_EQ(OpenArchive(FixturePath("tree-zip.zip").c_str(), std::string(length, 'f').c_str(), nullptr), nullptr);
    EXPECT_EQ(LastReaderResult(), kZipCannotOpen);
  }
  // A null folder is told apart from one that is too long: the result is kZipBadArgument, not
  // kZipCannotOpen.
  EXPECT_EQ(OpenArchive(FixturePath("tree-zip.zip").c_str(), nullptr, nullptr), nullptr);
  EXPECT_EQ(LastReaderResult(), kZipBadArgument);
}

TEST(ZipHandles, NullHandleIsABadArgumentEverywhere) {
  ArchiveEntryRecord record;
  // Stale values go in first, because a fresh record could not show whether a failed call cleared
  // a field or left it alone.
  record.index = 7;
  std::strcpy(record.name, "stale");
  record.uncompressedSize = 9;
  record.compressedSize = 5;
  EXPECT_EQ(GetArchiveEntry(nullptr, 0, &record), kZipBadArgument);
  EXPECT_EQ(record.index, 0);
  EXPECT_STREQ(record.name, "");
  EXPECT_EQ(record.uncompressedSize, 0u);
  EXPECT_EQ(record.compressedSize, 5u) << "only index, name and uncompressed size are cleared";
  EXPECT_EQ(LastReaderResult(), kZipBadArgument);
  EXPECT_EQ(ExtractArchiveEntry(nullptr, 0, "x"), kZipBadArgument);
  EXPECT_EQ(CloseArchiveReader(nullptr), kZipBadArgument);
  EXPECT_EQ(CloseArchiveWriter(nullptr), kZipBadArgument);
  // The writer calls report through a last result of their own, so the refused CloseArchiveWriter
  // is looked up here and not with LastReaderResult.
  EXPECT_EQ(LastWriterResult(), kZipBadArgument);
  EXPECT_FALSE(IsArchiveReaderHandle(nullptr));
}

TEST(ZipHandles, HandlesOfTheOtherKindAreRefusedAndStayOpen) {
  // This handle lives on the stack and has no object. The calls below must therefore decide by the
  // kind alone, before they use the object, and a refused close must not free the handle.
  ZipHandle writer{kHandleWriter, nullptr};
  ArchiveEntryRecord record;
  EXPECT_EQ(GetArchiveEntry(&writer, 0, &record), kZipWrongHandleKind);
  EXPECT_EQ(ExtractArchiveEntry(&writer, 0, "x"), kZipWrongHandleKind);
  EXPECT_EQ(CloseArchiveReader(&writer), kZipWrongHandleKind);
  EXPECT_EQ(LastReaderResult(), kZipWrongHandleKind);
  EXPECT_FALSE(IsArchiveReaderHandle(&writer));

  ScratchFolder scratch;
  ZipHandle* reader = OpenFixture("tree-zip.zip", scratch.path().string());
  ASSERT_NE(reader, nullptr);
  EXPECT_TRUE(IsArchiveReaderHandle(reader));
  // A refused close must leave the handle alone: the calls after it still use the reader, and
  // would touch freed memory if it had been released.
  EXPECT_EQ(CloseArchiveWriter(reader), kZipWrongHandleKind);
  EXPECT_EQ(LastWriterResult(), kZipWrongHandleKind);
  EXPECT_EQ(GetArchiveEntry(reader, 0, &record), kZipOk) << "the reader must stay usable";
  EXPECT_EQ(CloseArchiveReader(reader), kZipOk);
  EXPECT_EQ(LastReaderResult(), kZipOk);
}

TEST(ZipHandles, IndicesOutsideTheArchiveAreBadArguments) {
  ScratchFolder scratch;
  ZipHandle* handle = OpenFixture("tree-zip.zip", scratch.path().string());
  ASSERT_NE(handle, nullptr);
  ArchiveEntryRecord record;
  // Index -1 asks for the archive as a whole and returns the number of entries in record.index.
  // With 9 entries the valid indices are 0 to 8, so the loop below tries -2, 9 and 10.
  ASSERT_EQ(GetArchiveEntry(handle, -1, &record), kZipOk);
  const int32_t count = record.index;
  EXPECT_EQ(count, 9);
  for (int32_t index : {-2, count, count + 1}) EXPECT_EQ(GetArchiveEntry(handle, index, &record), kZipBadArgument);
  // Extraction gives -1 no special meaning, so here it belongs with the bad indices.
  for (int32_t index : {-1, count}) EXPECT_EQ(ExtractArchiveEntry(handle, index, "x"), kZipBadArgument);
  EXPECT_EQ(LastReaderResult(), kZipBadArgument);
  // A refused extraction must not leave even an empty folder behind.
  EXPECT_TRUE(ListTree(scratch.path()).empty());
  CloseArchiveReader(handle);
}

// Names in index order, so two handles can be compared entry by entry. The check is an EXPECT
// because gtest's ASSERT macros need a function returning void; a failed record still adds its
// name, which keeps the positions aligned.
std::vector<std::string> RecordNames(ZipHandle* handle) {
  std::vector<std::string> names;
  for (const EntryResult& entry : ReadAllRecords(handle)) {
    EXPECT_EQ(entry.result, kZipOk);
    names.push_back(entry.record.name);
  }
  return names;
}

// The names read by path are the reference for the other two kinds of source, a memory block and
// an open file handle.
TEST(ZipHandles, EverySourceKindReadsTheSameArchive) {
  ZipHandle* byPath = OpenFixture("tree-zip.zip", "out");
  ASSERT_NE(byPath, nullptr);
  const std::vector<std::string> expected = RecordNames(byPath);
  CloseArchiveReader(byPath);

  // The block outlives the handle opened on it, so the test does not depend on whether the reader
  // copies it.
  const std::vector<uint8_t> bytes = ReadBytes(FixturePath("tree-zip.zip"));
  ZipHandle* inMemory = OpenArchiveSource(bytes.data(), static_cast<uint32_t>(bytes.size()), kSourceMemory, nullptr, "out");
  ASSERT_NE(inMemory, nullptr);
  EXPECT_EQ(RecordNames(inMemory), expected);
  CloseArchiveReader(inMemory);

  // An archive from byte 100 of a file, read through a handle standing there.
  ScratchFolder scratch;
  // The stream is a temporary, destroyed at the end of this statement. That flushes and closes the
  // file before it is opened for reading below.
  std::ofstream(scratch / "padded", std::ios::binary)
      .write(std::string(100, 'x').data(), 100)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  qmzplat::FileHandle file = qmzplat::OpenFileForReading((scratch / "padded").c_str());
  // The position of the handle marks where the archive starts, so this seek has to come before
  // OpenArchiveSource. The directory then reports the 100 bytes ahead of it as its prefix.
  ASSERT_EQ(qmzplat::SeekFile(file, 100, qmzplat::SeekOrigin::Begin), 100);
  ZipHandle* byHandle = OpenArchiveSource(&file, 0, kSourceFileHandle, nullptr, (scratch / "out").c_str());
  ASSERT_NE(byHandle, nullptr);
  EXPECT_EQ(byHandle->object->Directory()->prefix, 100u);
  EXPECT_EQ(RecordNames(byHandle), expected);
  // Matching names only show that the directory was found; extracting also shows that the entries'
  // data is located correctly behind the prefix.
  for (ZipResult result : ExtractAll(byHandle)) EXPECT_EQ(result, kZipOk);
  EXPECT_EQ(ReadText(scratch.path() / "out/data/hello.txt"), ReadText(SourceTreePath() / "data/hello.txt"));
  CloseArchiveReader(byHandle);
  // Moving by 0 from the current position changes nothing and fails on a closed handle. The file
  // still belongs to the test, which closes it itself.
  EXPECT_GE(qmzplat::SeekFile(file, 0, qmzplat::SeekOrigin::Current), 0) << "the caller's handle was closed";
  qmzplat::CloseFile(file);
}

// A pipe has no position to seek to. Both ends stay with the test, which closes them after the
// refused open.
TEST(ZipHandles, UnseekableHandleGives0x2000000) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  EXPECT_EQ(OpenArchiveSource(&ends[0], 0, kSourceFileHandle, nullptr, "out"), nullptr);
  EXPECT_EQ(LastReaderResult(), kZipCannotSeekHandle);
  close(ends[0]);
  close(ends[1]);
}

TEST(ZipHandles, UnknownSourceKindIsABadArgument) {
  // The pointer and the size are both usable, which leaves the kind, 4, as the argument to be
  // refused.
  const uint8_t block[22] = {};
  EXPECT_EQ(OpenArchiveSource(block, sizeof block, 4, nullptr, "out"), nullptr);
  EXPECT_EQ(LastReaderResult(), kZipBadArgument);
}

}  // namespace
