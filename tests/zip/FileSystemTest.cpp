// The file, folder and time layer the ZIP extraction stands on.
#include <gtest/gtest.h>
#include <unistd.h>

#include "ZipTestSupport.h"
#include "platform/FileSystem.h"

namespace {

using namespace ziptest;
using qmzplat::FileTime;
using qmzplat::SystemTime;

// Fills the fields without checking them, so that tests can also build dates that do not exist.
// Parts left out mean midnight.
SystemTime Civil(uint16_t year, uint16_t month, uint16_t day, uint16_t hour = 0, uint16_t minute = 0,
                 uint16_t second = 0, uint16_t milliseconds = 0) {
  SystemTime time;
  time.year = year;
  time.month = month;
  time.day = day;
  time.hour = hour;
  time.minute = minute;
  time.second = second;
  time.milliseconds = milliseconds;
  return time;
}

// A FileTime counts steps of 100 nanoseconds, so the 999 milliseconds of the last case add
// 9,990,000. The leap day and the last second of a leap year check the day count on both sides of
// 29 February.
TEST(FileSystemTimes, SystemTimeToFileTimeCountsFrom1601) {
  const struct {
    SystemTime time;
    FileTime expected;
  } cases[] = {
      {Civil(1601, 1, 1), 0},
      {Civil(1970, 1, 1), qmzplat::kUnixEpochAsFileTime},
      {Civil(2020, 2, 29, 12, 30, 44), FileTimeOfUnix(1582979444)},
      {Civil(2000, 12, 31, 23, 59, 59, 999), FileTimeOfUnix(978307199) + 9990000},
  };
  for (const auto& c : cases) {
    // Not 0, because 0 is the right answer for the first case and an unwritten result would pass.
    FileTime result = -1;
    ASSERT_TRUE(qmzplat::SystemTimeToFileTime(c.time, &result)) << c.time.year;
    EXPECT_EQ(result, c.expected) << c.time.year << "-" << c.time.month << "-" << c.time.day;
  }
}

// Each entry has one field just outside its range. 2100 is divisible by 100 but not by 400, so it
// has no 29 February, and second 60 is refused, which rules out leap seconds.
TEST(FileSystemTimes, SystemTimeToFileTimeRefusesInvalidFields) {
  const SystemTime invalid[] = {
      Civil(1600, 12, 31), Civil(2020, 0, 1),         Civil(2020, 13, 1),         Civil(2020, 1, 0),
      Civil(2021, 2, 29),  Civil(2100, 2, 29),        Civil(2020, 4, 31),         Civil(2020, 1, 1, 24),
      Civil(2020, 1, 1, 0, 60), Civil(2020, 1, 1, 0, 0, 60), Civil(2020, 1, 1, 0, 0, 0, 1000),
  };
  for (const SystemTime& time : invalid) {
    FileTime result = 0;
    EXPECT_FALSE(qmzplat::SystemTimeToFileTime(time, &result))
        << time.year << "-" << time.month << "-" << time.day << " " << time.hour << ":" << time.minute << ":"
        << time.second;
  }
}

// In this zone rule -1 means one hour east of UTC, with summer time from the last Sunday of March
// to the last Sunday of October. Noon on 15 January is therefore 11:00 UTC and noon on 15 July
// 10:00 UTC; one fixed offset for both dates would fail one of the cases.
TEST(FileSystemTimes, LocalTimeUsesTheRuleInForceOnThatDate) {
  ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  const struct {
    SystemTime local;
    int64_t expectedUnix;
  } cases[] = {
      {Civil(2020, 1, 15, 12, 0, 0), 1579086000},  // winter: UTC+1
      {Civil(2020, 7, 15, 12, 0, 0), 1594807200},  // summer: UTC+2
  };
  for (const auto& c : cases) {
    FileTime local = 0, utc = 0;
    ASSERT_TRUE(qmzplat::SystemTimeToFileTime(c.local, &local));
    // Adds 0.1234567 seconds, which a conversion by way of whole seconds would lose.
    ASSERT_TRUE(qmzplat::LocalFileTimeToFileTime(local + 1234567, &utc));
    EXPECT_EQ(utc, FileTimeOfUnix(c.expectedUnix) + 1234567) << c.local.month;  // the fraction is kept
  }
}

TEST(FileSystemFiles, SetFileTimesLeavesZeroTimesAlone) {
  ScratchFolder scratch;
  const std::string path = scratch / "f";
  const qmzplat::FileHandle file = qmzplat::CreateFileForWriting(path.c_str(), false);
  ASSERT_NE(file, qmzplat::kNoFile);
  ASSERT_TRUE(qmzplat::SetFileTimes(file, 0, FileTimeOfUnix(1400000000), FileTimeOfUnix(1500000000)));
  EXPECT_EQ(StatusOf(path).accessSeconds, 1400000000);
  EXPECT_EQ(StatusOf(path).modificationSeconds, 1500000000);
  // The zero in the access time's place must keep the value set by the first call, while the
  // modification time moves, here to an earlier moment.
  ASSERT_TRUE(qmzplat::SetFileTimes(file, 0, 0, FileTimeOfUnix(1300000000)));
  EXPECT_EQ(StatusOf(path).accessSeconds, 1400000000);
  EXPECT_EQ(StatusOf(path).modificationSeconds, 1300000000);
  qmzplat::CloseFile(file);
}

// Both passes use the same path. In the second the file already exists with write bits, and the
// mode given to open counts only for new files, so this also checks that an existing file becomes
// read-only.
TEST(FileSystemFiles, ReadOnlyCreationDropsWriteBitsAndTruncates) {
  ScratchFolder scratch;
  const std::string path = scratch / "f";
  for (bool readOnly : {false, true}) {
    const qmzplat::FileHandle file = qmzplat::CreateFileForWriting(path.c_str(), readOnly);
    ASSERT_NE(file, qmzplat::kNoFile);
    // Writing works in the read-only pass too, since permissions are checked when a file is
    // opened, not at each write.
    EXPECT_TRUE(qmzplat::WriteFile(file, readOnly ? "ro" : "writable", readOnly ? 2 : 8));
    qmzplat::CloseFile(file);
    // 0222 covers the write bits of owner, group and others, and the read-only file must have none
    // of them.
    EXPECT_EQ((StatusOf(path).mode & 0222) == 0, readOnly);
  }
  // Without truncation the second pass would leave "roitable", the two new bytes over the eight
  // old ones.
  EXPECT_EQ(ReadText(path), "ro");
}

TEST(FileSystemFiles, PipesCannotBePositioned) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // Moving by 0 from the current position changes nothing on an ordinary file, so this call can be
  // used to ask whether a handle can be positioned at all. A pipe has no position, which gives -1.
  EXPECT_EQ(qmzplat::SeekFile(ends[0], 0, qmzplat::SeekOrigin::Current), -1);
  close(ends[0]);
  close(ends[1]);
}

}  // namespace
