#include "gpuimg/ZemImgUtil.h"

#include <cstring>
#include <vector>

#include "gpuimg/GLTexture.h"

namespace ZemImgUtil {

bool FitsInTexture(int width, int height) {
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  return width > 0 && height > 0 && width <= maxSize && height <= maxSize;
}

int MatToTexture(const Mat* image, GLuint* texture) {
  if (image->rows == 0 || image->cols == 0) return -1;
  // GL would refuse the upload and leave an empty texture that reads black.
  if (!FitsInTexture(image->cols, image->rows)) return -1;
  UploadRgbTexture(image->data, image->cols, image->rows, texture);
  return static_cast<int>(*texture);
}

namespace {

// Source index for destination index i, in single precision as the detection
// sizes depend on it (1920 -> 640 maps column 21 to 62, not 63).
int NearestSourceIndex(int i, int dstSize, int srcSize) {
  const float quotient = static_cast<float>(i) / static_cast<float>(dstSize);
  const float position = quotient * static_cast<float>(srcSize);
  int s = static_cast<int>(position);
  if (s >= srcSize) s = srcSize - 1;
  return s;
}

// Every pixel but a row's last is moved as four bytes, one load and one store:
// the fourth byte of a 3-byte pixel written so is the next pixel's first, and
// the next store puts it right.
void RgbaRowToRgb(const unsigned char* src, unsigned char* dst, int pixels) {
  for (int x = 0; x + 1 < pixels; ++x, src += 4, dst += 3) std::memcpy(dst, src, 4);
  std::memcpy(dst, src, 3);
}

void RgbaRowToBgr(const unsigned char* src, unsigned char* dst, int pixels) {
  for (int x = 0; x < pixels; ++x, src += 4, dst += 3) {
    dst[0] = src[2];
    dst[1] = src[1];
    dst[2] = src[0];
  }
}

void RgbRowToRgba(const unsigned char* src, unsigned char* dst, int pixels) {
  for (int x = 0; x + 1 < pixels; ++x, src += 3, dst += 4) {
    std::memcpy(dst, src, 4);
    dst[3] = 255;
  }
  std::memcpy(dst, src, 3);
  dst[3] = 255;
}

size_t RowOffset(int row, int height, bool reverseRows, size_t rowBytes) {
  return static_cast<size_t>(reverseRows ? height - 1 - row : row) * rowBytes;
}

}  // namespace

void RgbToRgbaRows(const unsigned char* rgb, unsigned char* rgba, int width, int height, bool reverseRows) {
  if (width <= 0 || height <= 0) return;
  for (int y = 0; y < height; ++y)
    RgbRowToRgba(rgb + RowOffset(y, height, reverseRows, static_cast<size_t>(width) * 3),
                 rgba + static_cast<size_t>(y) * width * 4, width);
}

void RgbaToRgbRows(const unsigned char* rgba, unsigned char* rgb, int width, int height, bool reverseRows,
                   bool swapRedBlue) {
  if (width <= 0 || height <= 0) return;
  for (int y = 0; y < height; ++y) {
    const unsigned char* src = rgba + RowOffset(y, height, reverseRows, static_cast<size_t>(width) * 4);
    unsigned char* dst = rgb + static_cast<size_t>(y) * width * 3;
    if (swapRedBlue)
      RgbaRowToBgr(src, dst, width);
    else
      RgbaRowToRgb(src, dst, width);
  }
}

bool ResizeNearest(const unsigned char* src, unsigned char* dst, int srcWidth, int srcHeight, int dstWidth,
                   int dstHeight, int channels) {
  // One index computation per destination column and per row; the copy then
  // runs row by row, which keeps both images' memory in order.
  std::vector<int> sourceColumns(dstWidth > 0 ? dstWidth : 0);
  for (int x = 0; x < dstWidth; ++x) sourceColumns[x] = NearestSourceIndex(x, dstWidth, srcWidth);
  for (int y = 0; y < dstHeight; ++y) {
    const unsigned char* srcRow = src + static_cast<size_t>(NearestSourceIndex(y, dstHeight, srcHeight)) * srcWidth * channels;
    unsigned char* dstRow = dst + static_cast<size_t>(y) * dstWidth * channels;
    for (int x = 0; x < dstWidth; ++x)
      std::memcpy(dstRow + static_cast<size_t>(x) * channels, srcRow + static_cast<size_t>(sourceColumns[x]) * channels,
                  channels);
  }
  return true;
}

bool RgbaToRgb(const unsigned char* src, unsigned char* dst, int width, int height) {
  if (width > 0 && height > 0) RgbaToRgbRows(src, dst, width, height, false, false);
  return true;
}

}  // namespace ZemImgUtil
