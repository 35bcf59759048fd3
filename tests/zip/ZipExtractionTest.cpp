// Extraction into folders, through the export and through the handles.
#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "ZipTestSupport.h"
#include "sdk/QMZARSDK.h"

namespace {

using namespace qmzzip;
using namespace ziptest;

void Unzip(const std::string& fixture, const std::string& folder) {
  QMZARSDKUnzipFileToTheFolder(FixturePath(fixture).c_str(), folder.c_str());
}

// The generator gives every source file an access time a day before its
// modification time.
constexpr int64_t kSourceAccessLag = 86400;

// The tool-made archives must give back the tree they were made from: every
// folder and file, the contents, the read-only file without write bits, and
// the times (access times only where a "UT" block carries them).
TEST(UnzipExport, ToolArchivesGiveBackTheirSourceTree) {
  ScopedTimeZone zone("UTC");  // the fixtures' DOS stamps were written in UTC
  const struct {
    const char* fixture;
    bool accessTimeKept;
  } cases[] = {
      {"tree-zip.zip", true}, {"tree-7z.zip", false}, {"tree-bsdtar.zip", true}, {"pipe.zip", true},
      {"sfx.zip", true},      {"sfx-adjusted.zip", true}, {"comment-2000.zip", true},
  };
  const fs::path source = SourceTreePath();
  for (const auto& c : cases) {
    ScratchFolder scratch;
    const fs::path root = scratch.path() / "out";
    Unzip(c.fixture, root.string());
    ASSERT_EQ(ListTree(root), ListTree(source)) << c.fixture;
    for (const std::string& name : ListTree(source)) {
      if (name.back() == '/') continue;
      const FileStatus extracted = StatusOf(root / name);  // before any read moves the access time
      const FileStatus original = StatusOf(source / name);
      EXPECT_EQ(extracted.mode & 0222, original.mode & 0222) << c.fixture << " " << name;
      EXPECT_EQ(extracted.modificationSeconds, original.modificationSeconds) << c.fixture << " " << name;
      const int64_t access = original.modificationSeconds - (c.accessTimeKept ? kSourceAccessLag : 0);
      EXPECT_EQ(extracted.accessSeconds, access) << c.fixture << " " << name;
      EXPECT_EQ(ReadText(root / name), ReadText(source / name)) << c.fixture << " " << name;
    }
  }
}

TEST(UnzipExport, ArchivesWithNothingToExtractLeaveTheFolderUntouched) {
  for (const char* fixture : {"no-such.zip", "not-a-zip.txt", "empty.zip", "comment-65514.zip"}) {
    ScratchFolder scratch;
    Unzip(fixture, scratch / "out");
    EXPECT_TRUE(ListTree(scratch.path()).empty()) << fixture;
  }
  QMZARSDKUnzipFileToTheFolder(nullptr, "out");
  QMZARSDKUnzipFileToTheFolder(FixturePath("tree-zip.zip").c_str(), nullptr);
}

TEST(UnzipExport, NamesThatTryToLeaveTheFolderLandInsideIt) {
  ScratchFolder scratch;
  fs::create_directory(scratch.path() / "jail");
  Unzip("names.zip", scratch / "jail/root");
  EXPECT_EQ(ListTree(scratch.path()), (std::vector<std::string>{"jail/", "jail/root/", "jail/root/a/",
                                                                "jail/root/a/b.txt", "jail/root/abs/",
                                                                "jail/root/abs/abs.txt", "jail/root/data/",
                                                                "jail/root/data/drive.txt", "jail/root/double.txt",
                                                                "jail/root/esc.txt", "jail/root/mixed.txt",
                                                                "jail/root/up1.txt", "jail/root/up2.txt",
                                                                "jail/root/up3.txt", "jail/root/up4.txt",
                                                                "jail/root/win/", "jail/root/win/back.txt"}));
  EXPECT_EQ(ReadText(scratch.path() / "jail/root/win/back.txt"), "C:\\win\\back.txt");
  EXPECT_EQ(ReadText(scratch.path() / "jail/root/up3.txt"), "a/../../up3.txt");
}

// UTF-8 names, flagged or not, and GBK names land under their UTF-8 names; a
// backslash that is a GBK character's second byte splits nothing, and GBK
// names that climb still land inside. Each file holds the path it must have.
TEST(UnzipExport, EntryNamesLandInUtf8WhateverTheirEncoding) {
  ScratchFolder scratch;
  const fs::path root = scratch.path() / "out";
  Unzip("encoded-names.zip", root.string());
  std::vector<std::string> expected = {"标记.txt", "未标记.txt", "中文名.txt", "誠信.txt",
                                       "子目录/",  "子目录/誠.txt", "上一级.txt", "逃出.txt",
                                       "盘符/",    "盘符/文件.txt", "誠../",      "誠../深.txt"};
  std::sort(expected.begin(), expected.end());
  ASSERT_EQ(ListTree(root), expected);
  for (const std::string& name : expected) {
    if (name.back() != '/') {
      EXPECT_EQ(ReadText(root / name), name);
    }
  }
}

TEST(UnzipExport, AttributesBecomeModes) {
  ScratchFolder scratch;
  const fs::path root = scratch.path() / "out";
  Unzip("attributes.zip", root.string());
  const std::map<std::string, bool> writable = {
      {"unix-644.txt", true},         {"unix-444.txt", false},    {"unix-dos-bits.txt", false},
      {"dos-readonly.txt", false},    {"dos-archive.txt", true},  {"dos-hidden-system.txt", true},
      {"ntfs-readonly.txt", false},
  };
  for (const auto& [name, isWritable] : writable) {
    EXPECT_EQ((StatusOf(root / name).mode & 0200) != 0, isWritable) << name;
    EXPECT_EQ(ReadText(root / name), name);
  }
  EXPECT_TRUE(fs::is_directory(root / "unix-dir"));
  EXPECT_TRUE(fs::is_directory(root / "dos-dir"));
}

TEST(UnzipExport, FileTimesComeFromTheRecord) {
  ScopedTimeZone zone("UTC");
  ScratchFolder scratch;
  const fs::path root = scratch.path() / "out";
  const time_t before = time(nullptr);
  Unzip("timestamps.zip", root.string());
  EXPECT_EQ(StatusOf(root / "ut-all.txt").modificationSeconds, 1500000000);
  EXPECT_EQ(StatusOf(root / "ut-all.txt").accessSeconds, 1400000000);
  EXPECT_EQ(StatusOf(root / "ut-mtime.txt").accessSeconds, 1592224244);
  EXPECT_EQ(StatusOf(root / "dos-only.txt").modificationSeconds, 1592224244);
  // An invalid stamp leaves the times the write made, but for those a UT block gives.
  EXPECT_GE(StatusOf(root / "zero-stamp.txt").modificationSeconds, before);
  EXPECT_EQ(StatusOf(root / "zero-stamp-ut.txt").modificationSeconds, 1500000000);
  EXPECT_GE(StatusOf(root / "zero-stamp-ut.txt").accessSeconds, before - 1);
}

TEST(UnzipExport, EncryptedEntriesNeedTheEmptyPassword) {
  ScratchFolder scratch;
  Unzip("empty-password.zip", scratch / "empty");
  std::string text;
  for (int i = 0; i < 30; ++i) text += "encrypted with the empty password\n";
  EXPECT_EQ(ReadText(scratch.path() / "empty/stored.txt"), text);
  EXPECT_EQ(ReadText(scratch.path() / "empty/deflated.txt"), text);

  // A real password fails the check: the files are created and stay empty.
  Unzip("encrypted-zip.zip", scratch / "secret");
  EXPECT_TRUE(fs::is_directory(scratch.path() / "secret/data/sub/deep"));
  EXPECT_EQ(fs::file_size(scratch.path() / "secret/data/hello.txt"), 0u);
}

TEST(UnzipExport, FoldersThatDoNotFitAPathExtractNothing) {
  ScratchFolder scratch;
  const std::string folder = scratch / std::string(260, 'f');
  Unzip("tree-zip.zip", folder);
  EXPECT_TRUE(ListTree(scratch.path()).empty());
}

TEST(UnzipExport, OnlyTheLastLevelOfTheRootIsCreated) {
  ScratchFolder scratch;
  Unzip("tree-zip.zip", scratch / "missing/out");
  EXPECT_TRUE(ListTree(scratch.path()).empty());
}

// Extracted into its own folder, an archive holding entries that name it
// (plainly, through "./" and through a link) must not truncate itself: those
// entries give 0x200 and the rest come out.
TEST(ZipExtraction, EntriesThatNameTheArchiveItselfAreRefused) {
  ScratchFolder scratch;
  const fs::path archive = scratch.path() / "self.zip";
  fs::copy_file(FixturePath("self.zip"), archive);
  fs::create_hard_link(archive, scratch.path() / "alias.zip");
  const std::vector<uint8_t> original = ReadBytes(archive);
  const std::vector<std::string> tree = {"alias.zip", "first.txt", "last.txt", "self.zip"};

  QMZARSDKUnzipFileToTheFolder(archive.c_str(), scratch.path().c_str());
  EXPECT_EQ(ReadBytes(archive), original);
  EXPECT_EQ(ListTree(scratch.path()), tree);
  EXPECT_EQ(ReadText(scratch.path() / "last.txt"), "last\n");

  ZipHandle* handle = OpenArchive(archive.c_str(), scratch.path().c_str(), nullptr);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(ExtractAll(handle),
            (std::vector<ZipResult>{kZipOk, kZipCannotOpen, kZipCannotOpen, kZipCannotOpen, kZipOk}));
  CloseArchiveReader(handle);
  EXPECT_EQ(ReadBytes(archive), original);
}

TEST(ZipExtraction, PasswordsGivenThroughTheReaderAreChecked) {
  const struct {
    const char* password;
    ZipResult result;
  } cases[] = {{"secret", kZipOk}, {"wrong", kZipPasswordFailed}, {"", kZipPasswordFailed}};
  for (const auto& c : cases) {
    for (const char* fixture : {"encrypted-zip.zip", "encrypted-7z.zip"}) {
      ScratchFolder scratch;
      ZipHandle* handle = OpenFixture(fixture, scratch.path().string(), c.password);
      ASSERT_NE(handle, nullptr);
      ArchiveEntryRecord record;
      for (int32_t index = 0; GetArchiveEntry(handle, index, &record) == kZipOk; ++index) {
        if (std::string(record.name) != "data/hello.txt") continue;
        EXPECT_EQ(ExtractArchiveEntry(handle, index, record.name), c.result) << fixture << " with " << c.password;
      }
      if (c.result == kZipOk) {
        EXPECT_EQ(ReadText(scratch.path() / "data/hello.txt"), ReadText(SourceTreePath() / "data/hello.txt"));
      }
      CloseArchiveReader(handle);
    }
  }
}

struct EntryCase {
  const char* fixture;
  std::vector<ZipResult> results;
  std::vector<std::string> tree;  // what the root holds afterwards
};

void ExpectEntryResults(const EntryCase& c, const std::string& folder, const fs::path& root) {
  ZipHandle* handle = OpenFixture(c.fixture, folder);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(ExtractAll(handle), c.results) << c.fixture;
  CloseArchiveReader(handle);
  EXPECT_EQ(ListTree(root), c.tree) << c.fixture;
}

TEST(ZipExtraction, AFailingEntryIsSkippedAndTheRestAreExtracted) {
  const EntryCase cases[] = {
      {"method12.zip", {kZipOk, kZipDamaged, kZipOk}, {"first.txt", "last.txt"}},
      {"damaged-local.zip", {kZipOk, kZipDamaged, kZipOk}, {"first.txt", "last.txt"}},
      {"damaged-central.zip", {kZipOk, kZipDamaged, kZipDamaged}, {"first.txt"}},
      // blocker is a file where later entries need a folder; a folder entry
      // gives 0 even when it cannot be made.
      {"blocked.zip", {kZipOk, kZipCannotOpen, kZipOk, kZipOk, kZipOk}, {"after.txt", "blocker", "locked/"}},
      // The data cannot be read whole: the file stays as far as it came.
      {"crc-mismatch.zip", {kZipBadData}, {"changed.txt"}},
      {"corrupt-deflate.zip", {kZipBadData}, {"text.txt"}},
      {"short-stored.zip", {kZipBadData}, {"short.txt"}},
      {"deflate-ends-early.zip", {kZipBadData}, {"cut.txt"}},
  };
  for (const EntryCase& c : cases) {
    ScratchFolder scratch;
    ExpectEntryResults(c, scratch / "out", scratch.path() / "out");
  }
  ScratchFolder scratch;
  Unzip("crc-mismatch.zip", scratch / "out");
  EXPECT_EQ(ReadText(scratch.path() / "out/changed.txt"), "ORIGINAL data\n");
}

// Runs a test with the working folder inside a scratch folder, so that short
// relative roots can be used.
class ScopedWorkingFolder {
 public:
  explicit ScopedWorkingFolder(const fs::path& folder) : old_(fs::current_path()) { fs::current_path(folder); }
  ~ScopedWorkingFolder() { fs::current_path(old_); }

 private:
  fs::path old_;
};

TEST(ZipExtraction, PathsLongerThan259CharactersAreRefused) {
  // Entries: 259 n's, 260 n's, 200 d's / 40 f's (241 characters), short.txt.
  const std::string dirs(200, 'd');
  const struct {
    std::string folder;
    EntryCase expected;
  } cases[] = {
      {std::string(17, 'r'),  // root of 18 characters: 259 for the joined entry
       {"long-names.zip", {kZipCannotOpen, kZipCannotOpen, kZipOk, kZipOk}, {dirs + "/", dirs + "/" + std::string(40, 'f'), "short.txt"}}},
      {std::string(18, 'r'), {"long-names.zip", {kZipCannotOpen, kZipCannotOpen, kZipCannotOpen, kZipOk}, {"short.txt"}}},
  };
  for (const auto& c : cases) {
    ScratchFolder scratch;
    ScopedWorkingFolder working(scratch.path());
    ExpectEntryResults(c.expected, c.folder, scratch.path() / c.folder);
  }
}

TEST(ZipExtraction, AFailedWriteGives0x400) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  ZipHandle* handle = OpenFixture("tree-zip.zip", "out");
  ASSERT_NE(handle, nullptr);
  ArchiveEntryRecord record;
  int32_t index = 0;
  while (GetArchiveEntry(handle, index, &record) == kZipOk && std::string(record.name) != "data/hello.txt") ++index;
  EXPECT_EQ(ExtractArchiveEntry(handle, index, "/dev/full"), kZipWriteFailed);  // an absolute target
  CloseArchiveReader(handle);
}

TEST(ZipExtraction, ARootThatCannotBeWrittenFailsEveryFile) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  ScratchFolder scratch;
  fs::create_directory(scratch.path() / "locked");
  fs::permissions(scratch.path() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  ZipHandle* handle = OpenFixture("method12.zip", scratch / "locked");
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(ExtractAll(handle), (std::vector<ZipResult>{kZipCannotOpen, kZipDamaged, kZipCannotOpen}));
  CloseArchiveReader(handle);
}

}  // namespace
