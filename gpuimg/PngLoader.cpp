/*
 * Decodes a PNG file through libpng into one packed block of pixels. LoadPngImage opens the file,
 * checks its eight signature bytes and owns the libpng structs, the stream and the row table;
 * DecodeInto makes the calls that may jump out, and its caller cleans up whether it succeeded or
 * not. Conversions are requested between reading the header and updating the info, so size, format
 * and channel count describe the converted pixels. LoadPngToMat hands the result to a matrix.
 */
#include "gpuimg/PngLoader.h"

#include <png.h>

#include <cstdio>

#include "platform/FileSystem.h"

// The side checks come first and bound the product at 16384 x 16384 = 2^28, so it fits even a
// 32-bit long. 16384 x 1024 is exactly the pixel limit and passes; 5000 x 5000 is 25,000,000
// against 16,777,216 and fails.
bool PngSizeWithinLimits(unsigned long width, unsigned long height) {
  return width <= kMaxPngSide && height <= kMaxPngSide && width * height <= kMaxPngPixels;
}

// DecodeInto sizes its rows by the channel count set here, so it must pass the colour type after
// conversion, not the one stored in the file.
void PngColorTypeToGLFormat(int colorType, PngImage* out) {
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY: out->glFormat = GL_LUMINANCE; out->channels = 1; break;
    case PNG_COLOR_TYPE_RGB: out->glFormat = GL_RGB; out->channels = 3; break;
    case PNG_COLOR_TYPE_GRAY_ALPHA: out->glFormat = GL_LUMINANCE_ALPHA; out->channels = 2; break;
    case PNG_COLOR_TYPE_RGB_ALPHA: out->glFormat = GL_RGBA; out->channels = 4; break;
    default: break;
  }
}

namespace {

// Asks libpng for 8-bit RGB or RGBA output whatever the file holds.
void RequestTransformations(png_structp png, png_infop info) {
  const int bitDepth = png_get_bit_depth(png, info);
  const int colorType = png_get_color_type(png, info);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  // Transparency stored beside the pixels becomes a real alpha channel, which turns RGB output
  // into RGBA.
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (bitDepth == 16) {
    png_set_strip_16(png);
  } else if (bitDepth < 8) {
    png_set_packing(png);
    png_set_palette_to_rgb(png);  // also expands every depth below 8
  }
  double fileGamma = 0.0;
  // The screen exponent is 2.2, so a file gamma of 0.45455 multiplies to about 1 and leaves the
  // samples as they are.
  if (png_get_gAMA(png, info, &fileGamma)) png_set_gamma(png, 2.2, fileGamma);
}

// The part of the decode that libpng may leave by longjmp. Everything it
// allocates hangs off `image` and `rows`, which the caller frees either way.
bool DecodeInto(const char* path, png_structp png, png_infop info, FILE* file, PngImage* image,
                png_bytep** rows) {
  // With no error handlers installed, libpng reports an error on its own and jumps back here from
  // whichever later call failed.
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  // LoadPngImage has already consumed the eight signature bytes, so libpng must not expect them
  // again.
  png_set_sig_bytes(png, 8);
  png_read_info(png, info);
  const png_uint_32 claimedWidth = png_get_image_width(png, info), claimedHeight = png_get_image_height(png, info);
  if (!PngSizeWithinLimits(claimedWidth, claimedHeight)) {
    std::fprintf(stderr, "error: \"%s\" is too large a PNG image (%u x %u)!\n", path,
                 static_cast<unsigned>(claimedWidth), static_cast<unsigned>(claimedHeight));
    return false;
  }
  RequestTransformations(png, info);
  // Applies the requested conversions to info; before this call png_get_IHDR would still describe
  // the stored format.
  png_read_update_info(png, info);

  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0;
  png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
  image->width = static_cast<int>(width);
  image->height = static_cast<int>(height);
  image->glType = bitDepth == 16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_BYTE;
  PngColorTypeToGLFormat(colorType, image);

  // Rows are packed without padding: 100 x 50 in RGB gives 300 bytes a row and 15000 in all, with
  // row 2 starting at byte 600.
  const size_t rowBytes = static_cast<size_t>(image->channels) * width;
  image->pixels = new unsigned char[rowBytes * height];
  *rows = new png_bytep[height];
  for (png_uint_32 k = 0; k < height; ++k) (*rows)[k] = image->pixels + k * rowBytes;
  png_read_image(png, *rows);
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

namespace {

// The file as a stdio stream, when it is a regular file that opens.
FILE* OpenPngFile(const char* path) {
  const qmzplat::FileHandle handle = qmzplat::OpenRegularFileForReading(path);
  if (handle == qmzplat::kNoFile) return nullptr;
  FILE* file = fdopen(handle, "rb");
  // After a successful fdopen the stream owns the handle and fclose closes it; only on failure is
  // it still ours to close.
  if (!file) qmzplat::CloseFile(handle);
  return file;
}

}  // namespace

PngImage* LoadPngImage(const char* path) {
  FILE* file = OpenPngFile(path);
  if (!file) {
    std::fprintf(stderr, "error: couldn't open \"%s\"!\n", path);
    return nullptr;
  }
  png_byte signature[8];
  if (std::fread(signature, 1, 8, file) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
    std::fprintf(stderr, "error: \"%s\" is not a valid PNG image!\n", path);
    std::fclose(file);
    return nullptr;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) {
    std::fclose(file);
    return nullptr;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    std::fclose(file);
    png_destroy_read_struct(&png, nullptr, nullptr);
    return nullptr;
  }
  auto* image = new PngImage;
  png_bytep* rows = nullptr;
  const bool decoded = DecodeInto(path, png, info, file, image, &rows);
  png_destroy_read_struct(&png, &info, nullptr);
  delete[] rows;
  std::fclose(file);
  if (decoded) return image;
  // The destructor also frees pixels that a decode allocated before it failed.
  delete image;
  return nullptr;
}

void LoadPngToMat(ZemImgUtil::Mat* out, std::string path) {
  PngImage* image = LoadPngImage(path.c_str());
  if (!image) return;
  int type = 2;
  switch (image->channels) {
    case 1: type = 0; break;
    case 2: type = 1; break;
    case 4: type = 3; break;
    default: type = 2; break;
  }
  out->Create(image->height, image->width, type, image->pixels);
  delete image;
}
