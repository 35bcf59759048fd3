#include "gpuimg/ZemImgMat.h"

#include <cstdio>
#include <cstring>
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

void Mat::Reserve(int32_t size) {
  if (data && size == dataSize) return;
  delete[] data;
  data = new unsigned char[size > 0 ? size : 0];
  dataSize = size;
}

void Mat::Create(int newRows, int newCols, int newType, const void* src) {
  rows = newRows;
  cols = newCols;
  type = newType;
  ApplyType(newType);
  const int32_t size = rows * cols * channels * bytesPerChannel;
  // The copying form keeps a buffer of equal size even when it is still null
  // (a zero-sized image); there is then nothing to copy.
  if (size != dataSize) Reserve(size);
  if (size > 0) std::memcpy(data, src, size);
}

void Mat::Create(int newRows, int newCols, int newType) {
  rows = newRows;
  cols = newCols;
  type = newType;
  ApplyType(newType);
  Reserve(rows * cols * channels * bytesPerChannel);
  if (dataSize > 0) std::memset(data, 0, dataSize);
}

void Mat::SwapRB() {
  if (channels != 3 && channels != 4) {
    std::printf("unpoorted format convertion!!");
    return;
  }
  const int pixels = rows * cols;
  const int stride = channels * bytesPerChannel;
  for (int i = 0; i < pixels; ++i) {
    unsigned char* pixel = data + i * stride;
    // Float images exchange whole channels, 8-bit images single bytes.
    for (int b = 0; b < bytesPerChannel; ++b) std::swap(pixel[b], pixel[2 * bytesPerChannel + b]);
  }
}

void Mat::FlipRows() {
  const int rowBytes = cols * channels * bytesPerChannel;
  if (rows <= 1 || rowBytes <= 0) return;
  std::vector<unsigned char> copy(data, data + rows * rowBytes);
  for (int r = 0; r < rows; ++r) std::memcpy(data + r * rowBytes, copy.data() + (rows - 1 - r) * rowBytes, rowBytes);
}

}  // namespace ZemImgUtil
