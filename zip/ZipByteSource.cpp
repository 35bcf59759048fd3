/*
 * Gives the ZIP code one way to read and position over a file or a memory block. Seeking just
 * records a position; reads of a seekable file pass that position to ReadFileAt, through a
 * 4096-byte window when they are small, so the descriptor's own position plays no part after
 * opening. A file that cannot be positioned is read straight in sequence and refuses seeks.
 * CloseByteSource frees the source but closes the file only when ownsFile is set.
 */
#include "zip/ZipByteSource.h"

#include <algorithm>
#include <cstring>

namespace qmzzip {

namespace {

constexpr uint32_t kWindowSize = 4096;  // reads as large as this bypass the window

// Offsets of the format are 32-bit: a position that does not fit one (or is
// all ones, the value that means failure) cannot be used.
bool FitsArchiveOffset(int64_t position) { return position >= 0 && position < 0xFFFFFFFFLL; }

bool CurrentFilePosition(qmzplat::FileHandle file, uint32_t* position) {
  const int64_t current = qmzplat::SeekFile(file, 0, qmzplat::SeekOrigin::Current);
  if (!FitsArchiveOffset(current)) return false;
  *position = static_cast<uint32_t>(current);
  return true;
}

ZipByteSource* MakeFileSource(qmzplat::FileHandle file, bool ownsFile) {
  auto* source = new ZipByteSource;
  source->isFile = true;
  source->file = file;
  source->ownsFile = ownsFile;
  // A descriptor handed in may stand in the middle of a file; that spot becomes position 0 of the
  // source.
  source->seekable = CurrentFilePosition(file, &source->initialOffset);
  if (!source->seekable) source->initialOffset = 0;
  source->filePosition = source->initialOffset;
  source->window.reset(new uint8_t[kWindowSize]);
  return source;
}

// With a window of 4096 bytes at 1000, 4 bytes at 5090 are held (5094 <= 5096), while 8 are not,
// and the window is reloaded from 5090.
bool WindowHolds(const ZipByteSource* source, uint64_t size) {
  return source->filePosition >= source->windowStart &&
         source->filePosition + static_cast<int64_t>(size) <= source->windowStart + source->windowLength;
}

uint64_t ReadFileSource(void* destination, uint64_t size, ZipByteSource* source) {
  if (!source->seekable) return qmzplat::ReadFile(source->file, destination, size);
  if (size >= kWindowSize) {
    const size_t read = qmzplat::ReadFileAt(source->file, destination, size, source->filePosition);
    source->filePosition += static_cast<int64_t>(read);
    return read;
  }
  if (!WindowHolds(source, size)) {
    source->windowStart = source->filePosition;
    source->windowLength = static_cast<uint32_t>(
        qmzplat::ReadFileAt(source->file, source->window.get(), kWindowSize, source->filePosition));
  }
  // Near the end of the file the window is short: with 3 bytes left, a request for 4 copies 3 and
  // the caller sees the smaller count.
  const int64_t available = source->windowStart + source->windowLength - source->filePosition;
  const uint64_t read = std::min<uint64_t>(size, static_cast<uint64_t>(std::max<int64_t>(available, 0)));
  if (read > 0) std::memcpy(destination, source->window.get() + (source->filePosition - source->windowStart), read);
  source->filePosition += static_cast<int64_t>(read);
  return read;
}

}  // namespace

bool CurrentHandlePosition(const void* handleArgument, uint32_t* position) {
  return handleArgument != nullptr &&
         CurrentFilePosition(*static_cast<const qmzplat::FileHandle*>(handleArgument), position);
}

ZipByteSource* OpenByteSource(const void* source, uint32_t length, int32_t kind, ZipResult* result) {
  *result = kZipOk;
  if (kind == kSourceFileHandle) {
    const auto file = source ? *static_cast<const qmzplat::FileHandle*>(source) : qmzplat::kNoFile;
    return MakeFileSource(file, false);
  }
  if (kind == kSourcePath) {
    const qmzplat::FileHandle file = qmzplat::OpenFileForReading(static_cast<const char*>(source));
    if (file == qmzplat::kNoFile) {
      *result = kZipCannotOpen;
      return nullptr;
    }
    return MakeFileSource(file, true);
  }
  if (kind == kSourceMemory) {
    auto* memorySource = new ZipByteSource;
    memorySource->memory = static_cast<const uint8_t*>(source);
    memorySource->length = length;
    return memorySource;
  }
  *result = kZipBadArgument;
  return nullptr;
}

void CloseByteSource(ZipByteSource* source) {
  if (source == nullptr) return;
  if (source->isFile && source->ownsFile) qmzplat::CloseFile(source->file);
  delete source;
}

// Counts whole items but advances by bytes: asking for one item of 100 bytes with 60 left returns
// 0 and still moves the position by 60.
uint32_t ReadByteSource(void* destination, uint32_t itemSize, uint32_t itemCount, ZipByteSource* source) {
  if (itemSize == 0) return 0;
  // Multiplied in 64 bits, as the product of two 32-bit factors could wrap.
  uint64_t size = static_cast<uint64_t>(itemSize) * itemCount;
  if (source->isFile) return static_cast<uint32_t>(ReadFileSource(destination, size, source) / itemSize);
  // A seek past the end is accepted for memory; it shows up here as 0 bytes left instead of a
  // wrapped difference.
  const uint32_t left = source->readPosition < source->length ? source->length - source->readPosition : 0;
  size = std::min<uint64_t>(size, left);
  if (size > 0) std::memcpy(destination, source->memory + source->readPosition, size);
  source->readPosition += static_cast<uint32_t>(size);
  return static_cast<uint32_t>(size / itemSize);
}

int32_t SeekByteSource(ZipByteSource* source, uint32_t position) {
  if (!source->isFile) {
    source->readPosition = position;
    return 0;
  }
  if (!source->seekable) return -1;
  // The window is kept: going back to bytes it still holds costs no file read.
  source->filePosition = static_cast<int64_t>(source->initialOffset) + position;
  return 0;
}

bool ByteSourceSize(ZipByteSource* source, uint32_t* size) {
  if (!source->isFile) {
    *size = source->length;
    return true;
  }
  if (!source->seekable) return false;
  // Moves the descriptor itself, which does not disturb reads, since they pass filePosition
  // explicitly.
  const int64_t end = qmzplat::SeekFile(source->file, 0, qmzplat::SeekOrigin::End);
  if (!FitsArchiveOffset(end) || end < source->initialOffset) return false;
  *size = static_cast<uint32_t>(end - source->initialOffset);
  return true;
}

}  // namespace qmzzip
