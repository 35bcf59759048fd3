// The byte source every archive byte is read through: a file, named by an
// open descriptor or by a path, or a block of memory.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/FileSystem.h"
#include "zip/ZipTypes.h"

namespace qmzzip {

// Kinds of source argument: a pointer to an open qmzplat::FileHandle (the
// descriptor stays the caller's), a NUL-terminated path, a memory block.
constexpr int32_t kSourceFileHandle = 1;
constexpr int32_t kSourcePath = 2;
constexpr int32_t kSourceMemory = 3;

struct ZipByteSource {
  bool isFile = false;
  bool seekable = false;
  // File source.
  qmzplat::FileHandle file = qmzplat::kNoFile;
  bool ownsFile = false;
  uint32_t initialOffset = 0;  // file position where the source starts
  // Reads are served from a window of the file, so that header fields read
  // one byte at a time do not cost a system call each; positioning only moves
  // the position.
  int64_t filePosition = 0;
  std::unique_ptr<uint8_t[]> window;
  int64_t windowStart = 0;
  uint32_t windowLength = 0;
  // Memory source.
  const uint8_t* memory = nullptr;
  uint32_t length = 0;
  uint32_t readPosition = 0;
};

// The current position of the descriptor a kind-1 argument points to; false
// when it cannot be positioned or lies beyond what 32-bit offsets reach.
bool CurrentHandlePosition(const void* handleArgument, uint32_t* position);

// Null with kZipBadArgument for an unknown kind, with kZipCannotOpen for a
// path that cannot be opened.
ZipByteSource* OpenByteSource(const void* source, uint32_t length, int32_t kind, ZipResult* result);
// Closes an owned file and frees the source.
void CloseByteSource(ZipByteSource* source);

// Returns the number of whole items read.
uint32_t ReadByteSource(void* destination, uint32_t itemSize, uint32_t itemCount, ZipByteSource* source);
// Positions the source at initial offset + position: 0, or -1 for a file
// that cannot be positioned.
int32_t SeekByteSource(ZipByteSource* source, uint32_t position);
// Bytes from the initial offset to the end; false for a file that cannot be
// positioned.
bool ByteSourceSize(ZipByteSource* source, uint32_t* size);

}  // namespace qmzzip
