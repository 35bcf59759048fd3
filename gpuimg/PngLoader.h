// PNG decoding into packed 8-bit RGB or RGBA pixels, top row first.
#pragma once
#include <string>

#include "gpuimg/GLHeaders.h"
#include "gpuimg/ZemImgMat.h"

struct PngImage {
  int width = 0;
  int height = 0;
  GLenum glFormat = 0;
  GLenum glType = 0;
  int channels = 0;
  unsigned char* pixels = nullptr;

  PngImage() = default;
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
  ~PngImage() { delete[] pixels; }
};

// Largest image the loader decodes: no side above kMaxPngSide (the texture
// limit of Mesa's llvmpipe) and no more than kMaxPngPixels pixels (64 MB as
// RGBA). The header is checked before anything is allocated, so a small file
// claiming a huge image costs nothing.
constexpr unsigned kMaxPngSide = 16384;
constexpr unsigned long kMaxPngPixels = 4096UL * 4096UL;

// Whether an image of that size is within the limits above.
bool PngSizeWithinLimits(unsigned long width, unsigned long height);

// Decodes the file (a regular file only: a FIFO or device is not opened);
// null on any failure, after a message on standard error.
// The caller owns the record.
PngImage* LoadPngImage(const char* path);

// Maps a PNG colour type to the GL format and channel count; other values
// leave both fields as they are.
void PngColorTypeToGLFormat(int colorType, PngImage* out);

// Decodes the file into out (type 2 for RGB, 3 for RGBA); on failure out is
// left as it was.
void LoadPngToMat(ZemImgUtil::Mat* out, std::string path);
