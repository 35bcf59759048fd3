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

// Decodes the file; null on any failure, after a message on standard error.
// The caller owns the record.
PngImage* LoadPngImage(const char* path);

// Maps a PNG colour type to the GL format and channel count; other values
// leave both fields as they are.
void PngColorTypeToGLFormat(int colorType, PngImage* out);

// Decodes the file into out (type 2 for RGB, 3 for RGBA); on failure out is
// left as it was.
void LoadPngToMat(ZemImgUtil::Mat* out, std::string path);
