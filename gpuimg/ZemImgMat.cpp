#include "gpuimg/ZemImgMat.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace ZemImgUtil {

Mat::Mat()
    : isByte(true), rows(0), cols(0), type(3), channels(4), bytesPerChannel(1), data(nullptr), dataSize(0) {}

Mat::Mat(int rows, int cols, int type, const void* src) : Mat() { Create(rows, cols, type, src); }

Mat::~Mat() {
  delete[] data;
  data = nullptr;
}

void Mat::ApplyType(int code) {
  const bool isFloat = code >= 4 && code <= 7;
  isByte = !isFloat;
  bytesPerChannel = isFloat ? 4 : 1;
  switch (code) {
    case 0: case 4: channels = 1; break;
    case 1: case 5: channels = 2; break;
    case 2: case 6: channels = 3; break;
    default: channels = 4; break;
  }
}

namespace {

// rows x cols x channels x bytesPerChannel in 64 bits; -1 for a negative
// side or a product that does not fit dataSize's 32 bits.
int64_t ByteSize(int rows, int cols, int channels, int bytesPerChannel) {
  if (rows < 0 || cols < 0) return -1;
  const int64_t pixelBytes = static_cast<int64_t>(channels) * bytesPerChannel;
  const int64_t limit = std::numeric_limits<int32_t>::max();
  if (rows != 0 && static_cast<int64_t>(cols) * pixelBytes > limit / rows) return -1;
  return static_cast<int64_t>(rows) * cols * pixelBytes;
}

}  // namespace

// A shape whose byte size cannot be held leaves an empty image, which every
// caller treats as not loaded, instead of a buffer shorter than the shape.
void Mat::ApplyShape(int newRows, int newCols, int newType, int32_t* size) {
  type = newType;
  ApplyType(newType);
  const int64_t bytes = ByteSize(newRows, newCols, channels, bytesPerChannel);
  rows = bytes < 0 ? 0 : newRows;
  cols = bytes < 0 ? 0 : newCols;
  *size = bytes < 0 ? 0 : static_cast<int32_t>(bytes);
}

void Mat::Reserve(int32_t size) {
  if (data && size == dataSize) return;
  delete[] data;
  data = new unsigned char[size > 0 ? size : 0];
  dataSize = size;
}

void Mat::Create(int newRows, int newCols, int newType, const void* src) {
  int32_t size = 0;
  ApplyShape(newRows, newCols, newType, &size);
  // The copying form keeps a buffer of equal size even when it is still null
  // (a zero-sized image); there is then nothing to copy.
  if (size != dataSize) Reserve(size);
  if (size > 0) std::memcpy(data, src, size);
}

void Mat::Create(int newRows, int newCols, int newType) {
  int32_t size = 0;
  ApplyShape(newRows, newCols, newType, &size);
  Reserve(size);
  if (dataSize > 0) std::memset(data, 0, dataSize);
}

void Mat::SwapRB() {
  if (channels != 3 && channels != 4) {
    std::printf("unpoorted format convertion!!");
    return;
  }
  const size_t pixels = static_cast<size_t>(rows) * static_cast<size_t>(cols);
  const size_t stride = static_cast<size_t>(channels) * bytesPerChannel;
  for (size_t i = 0; i < pixels; ++i) {
    unsigned char* pixel = data + i * stride;
    // Float images exchange whole channels, 8-bit images single bytes.
    for (int b = 0; b < bytesPerChannel; ++b) std::swap(pixel[b], pixel[2 * bytesPerChannel + b]);
  }
}

void Mat::FlipRows() {
  const size_t rowBytes = static_cast<size_t>(cols) * channels * bytesPerChannel;
  if (rows <= 1 || cols <= 0 || data == nullptr) return;
  std::vector<unsigned char> copy(data, data + rows * rowBytes);
  for (int r = 0; r < rows; ++r) std::memcpy(data + r * rowBytes, copy.data() + (rows - 1 - r) * rowBytes, rowBytes);
}

}  // namespace ZemImgUtil
