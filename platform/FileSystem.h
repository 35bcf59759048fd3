// Files, folders, attributes and file times of this platform, on POSIX file
// descriptors. Code above platform/ reaches the file system only through here.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qmzplat {

// An open file descriptor; kNoFile when a call could not open one.
using FileHandle = int;
constexpr FileHandle kNoFile = -1;

enum class SeekOrigin { Begin, Current, End };

FileHandle OpenFileForReading(const char* path);
// Opens a regular file only: a FIFO, device or folder gives kNoFile without
// the open waiting for a writer (outside input may name anything).
FileHandle OpenRegularFileForReading(const char* path);
// Creates the file, or truncates it when it exists. A read-only file loses
// its write bits; the descriptor returned is writable either way. When path
// names the file open as keep (by any name or link), it is left as it is and
// kNoFile returned.
FileHandle CreateFileForWriting(const char* path, bool readOnly, FileHandle keep = kNoFile);
void CloseFile(FileHandle file);

// Reads until size bytes arrived or the file ended; returns the bytes read
// (fewer on failure, 0 when nothing could be read).
size_t ReadFile(FileHandle file, void* destination, size_t size);
// The same at a position from the file's start, leaving the file position
// where it is.
size_t ReadFileAt(FileHandle file, void* destination, size_t size, int64_t position);
// Writes all size bytes; false when any of them could not be written.
bool WriteFile(FileHandle file, const void* source, size_t size);
// Moves the file position; returns the new position from the file's start,
// or -1 when the file cannot be positioned (a pipe, a bad descriptor).
int64_t SeekFile(FileHandle file, int64_t offset, SeekOrigin origin);

bool PathExists(const char* path);
// Creates one folder level (mode 0777 less the umask); false when it failed.
bool CreateFolder(const char* path);

// Calendar time with the fields of the Win32 SYSTEMTIME (the day of the week
// is not needed here).
struct SystemTime {
  uint16_t year = 0;
  uint16_t month = 0;
  uint16_t day = 0;
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint16_t milliseconds = 0;
};

// 100-nanosecond intervals since 1601-01-01, the Win32 FILETIME count.
using FileTime = int64_t;
constexpr FileTime kUnixEpochAsFileTime = 116444736000000000LL;

// False when the fields are not a valid calendar time from 1601 to 30827.
bool SystemTimeToFileTime(const SystemTime& time, FileTime* result);
// Reads local as a wall-clock time of the process's time zone, with the
// daylight-saving rule in force on that date, and gives the UTC count.
bool LocalFileTimeToFileTime(FileTime local, FileTime* utc);
// Sets the access and modification times of an open file; a zero time leaves
// that one as it is. This platform keeps no settable creation time.
bool SetFileTimes(FileHandle file, FileTime creation, FileTime access, FileTime modification);

}  // namespace qmzplat
