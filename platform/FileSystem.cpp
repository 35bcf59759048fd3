#include "platform/FileSystem.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace qmzplat {

FileHandle OpenFileForReading(const char* path) {
  if (path == nullptr) return kNoFile;
  const int file = open(path, O_RDONLY | O_CLOEXEC);
  return file < 0 ? kNoFile : file;
}

FileHandle OpenRegularFileForReading(const char* path) {
  struct stat status {};
  // Opening some devices has effects of its own, so they are not opened at
  // all; the check after the open covers a file swapped in between.
  if (path == nullptr || stat(path, &status) != 0 || !S_ISREG(status.st_mode)) return kNoFile;
  const int file = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) return kNoFile;
  if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(file);
    return kNoFile;
  }
  // Reads of a regular file never block; the flag is dropped all the same
  // for the stdio streams made on the descriptor.
  fcntl(file, F_SETFL, fcntl(file, F_GETFL) & ~O_NONBLOCK);
  return file;
}

namespace {

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

// An existing file keeps its mode when it is truncated, so a read-only entry
// written over it takes the write bits away explicitly.
void DropWriteBits(int file) {
  struct stat status {};
  if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) return;
  if ((status.st_mode & kWriteBits) != 0) fchmod(file, status.st_mode & 07777 & ~kWriteBits);
}

// Whether file is the file open as keep, whichever name reached it.
bool IsKeptFile(int file, FileHandle keep) {
  if (keep == kNoFile) return false;
  struct stat opened {};
  struct stat kept {};
  return fstat(file, &opened) == 0 && fstat(keep, &kept) == 0 && opened.st_dev == kept.st_dev &&
         opened.st_ino == kept.st_ino;
}

// Devices and pipes have nothing to truncate.
bool TruncateRegularFile(int file) {
  struct stat status {};
  if (fstat(file, &status) != 0) return false;
  return !S_ISREG(status.st_mode) || ftruncate(file, 0) == 0;
}

}  // namespace

FileHandle CreateFileForWriting(const char* path, bool readOnly, FileHandle keep) {
  if (path == nullptr) return kNoFile;
  const mode_t mode = readOnly ? 0444 : 0666;
  // Opened without O_TRUNC: which file the path names is known only once it
  // is open, and the kept one must not lose a byte.
  const int file = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, mode);
  if (file < 0) return kNoFile;
  if (IsKeptFile(file, keep) || !TruncateRegularFile(file)) {
    close(file);
    return kNoFile;
  }
  if (readOnly) DropWriteBits(file);
  return file;
}

void CloseFile(FileHandle file) {
  if (file != kNoFile) close(file);
}

namespace {

// Repeats a read until size bytes came, the file ended or the read failed.
template <typename ReadSome>
size_t ReadFully(void* destination, size_t size, ReadSome readSome) {
  auto* bytes = static_cast<unsigned char*>(destination);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = readSome(bytes + done, size - done, done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

}  // namespace

size_t ReadFile(FileHandle file, void* destination, size_t size) {
  return ReadFully(destination, size, [file](unsigned char* at, size_t left, size_t) { return read(file, at, left); });
}

size_t ReadFileAt(FileHandle file, void* destination, size_t size, int64_t position) {
  return ReadFully(destination, size, [file, position](unsigned char* at, size_t left, size_t done) {
    return pread(file, at, left, static_cast<off_t>(position + static_cast<int64_t>(done)));
  });
}

bool WriteFile(FileHandle file, const void* source, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(source);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(file, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

int64_t SeekFile(FileHandle file, int64_t offset, SeekOrigin origin) {
  const int whence = origin == SeekOrigin::Begin ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
  const off_t position = lseek(file, static_cast<off_t>(offset), whence);
  return position < 0 ? -1 : static_cast<int64_t>(position);
}

bool PathExists(const char* path) {
  struct stat status {};
  return path != nullptr && stat(path, &status) == 0;
}

bool CreateFolder(const char* path) { return path != nullptr && mkdir(path, 0777) == 0; }

namespace {

constexpr int64_t kIntervalsPerSecond = 10000000;
constexpr int64_t kSecondsPerDay = 86400;

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t year, int month, int day) {
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

int64_t FloorDivide(int64_t value, int64_t divisor) {
  const int64_t quotient = value / divisor;
  return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

timespec FileTimeToTimespec(FileTime time) {
  const int64_t sinceEpoch = time - kUnixEpochAsFileTime;
  const int64_t seconds = FloorDivide(sinceEpoch, kIntervalsPerSecond);
  timespec result{};
  result.tv_sec = static_cast<time_t>(seconds);
  result.tv_nsec = static_cast<long>((sinceEpoch - seconds * kIntervalsPerSecond) * 100);
  return result;
}

}  // namespace

bool SystemTimeToFileTime(const SystemTime& time, FileTime* result) {
  const bool valid = time.year >= 1601 && time.year <= 30827 && time.month >= 1 && time.month <= 12 &&
                     time.day >= 1 && time.day <= DaysInMonth(time.year, time.month) && time.hour < 24 &&
                     time.minute < 60 && time.second < 60 && time.milliseconds < 1000;
  if (!valid) return false;
  const int64_t days = DaysFromCivil(time.year, time.month, time.day) - DaysFromCivil(1601, 1, 1);
  const int64_t seconds = days * kSecondsPerDay + time.hour * 3600 + time.minute * 60 + time.second;
  *result = (seconds * 1000 + time.milliseconds) * 10000;
  return true;
}

bool LocalFileTimeToFileTime(FileTime local, FileTime* utc) {
  const int64_t sinceEpoch = local - kUnixEpochAsFileTime;
  const int64_t wallSeconds = FloorDivide(sinceEpoch, kIntervalsPerSecond);
  const int64_t fraction = sinceEpoch - wallSeconds * kIntervalsPerSecond;
  const time_t wall = static_cast<time_t>(wallSeconds);
  tm fields{};
  if (gmtime_r(&wall, &fields) == nullptr) return false;
  fields.tm_isdst = -1;  // let the zone's rules decide for that date
  errno = 0;
  const time_t seconds = mktime(&fields);
  if (seconds == static_cast<time_t>(-1) && errno != 0) return false;
  *utc = static_cast<int64_t>(seconds) * kIntervalsPerSecond + fraction + kUnixEpochAsFileTime;
  return true;
}

bool SetFileTimes(FileHandle file, FileTime /*creation*/, FileTime access, FileTime modification) {
  timespec times[2];
  times[0] = FileTimeToTimespec(access);
  times[1] = FileTimeToTimespec(modification);
  if (access == 0) times[0].tv_nsec = UTIME_OMIT;
  if (modification == 0) times[1].tv_nsec = UTIME_OMIT;
  return futimens(file, times) == 0;
}

}  // namespace qmzplat
