#include "gpuimg/ZemImgUtil.h"

#include <cstring>

#include "gpuimg/GLTexture.h"
#include <vector>

namespace ZemImgUtil {

int MatToTexture(const Mat* image, GLuint* texture) {
  if (image->rows == 0 || image->cols == 0) return -1;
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

}  // namespace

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
  const int pixels = width * height;
  for (int i = 0; i < pixels; ++i) {
    dst[3 * i] = src[4 * i];
    dst[3 * i + 1] = src[4 * i + 1];
    dst[3 * i + 2] = src[4 * i + 2];
  }
  return true;
}

}  // namespace ZemImgUtil
