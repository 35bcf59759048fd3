// The library's CPU-side image: a packed buffer of rows x cols pixels.
#pragma once
#include <cstdint>

#ifndef QMZ_EXPORT
#define QMZ_EXPORT __attribute__((visibility("default")))
#endif

namespace ZemImgUtil {

// Type codes: 0..3 are 8-bit with 1..4 channels, 4..7 are 32-bit float with
// 1..4 channels; any other code is 8-bit with 4 channels. Rows are stored one
// after another without padding, in the order their producer wrote them.
class QMZ_EXPORT Mat {
 public:
  Mat();
  Mat(int rows, int cols, int type, const void* src);
  ~Mat();
  Mat(const Mat&) = delete;
  Mat& operator=(const Mat&) = delete;

  // New shape, pixels copied from src (which holds at least the new byte size).
  // A shape whose byte size is negative or beyond 32 bits gives an empty
  // image (0 x 0) instead.
  void Create(int rows, int cols, int type, const void* src);
  // New shape, every byte zero.
  void Create(int rows, int cols, int type);
  // Derives isByte, bytesPerChannel and channels from a type code.
  void ApplyType(int type);
  // Exchanges channels 0 and 2 of every pixel (RGB <-> BGR, RGBA <-> BGRA).
  void SwapRB();
  // Mirrors the rows: row r becomes row rows - 1 - r.
  void FlipRows();

  bool isByte;
  int32_t rows;
  int32_t cols;
  int32_t type;
  int32_t channels;
  int32_t bytesPerChannel;
  unsigned char* data;
  int32_t dataSize;

 private:
  // Stores the shape and its byte size; a 0 x 0 shape when the size cannot
  // be held.
  void ApplyShape(int newRows, int newCols, int newType, int32_t* size);
  // Gives the buffer `size` bytes, re-allocating only when the size changes.
  void Reserve(int32_t size);
};

}  // namespace ZemImgUtil
