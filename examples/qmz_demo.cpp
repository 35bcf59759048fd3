// Sample host: renders one photo through the library and writes the result.
//
//   qmz_demo <root-directory> <input.png> <output.png>
//
// The root directory holds the face models and the ResForShader folder.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "sdk/QMZARSDK.h"

namespace {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;  // packed RGB rows, top row first
};

bool ReadPng(const char* path, RgbImage* image) {
  png_image reader;
  std::memset(&reader, 0, sizeof reader);
  reader.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&reader, path)) return false;
  reader.format = PNG_FORMAT_RGB;
  image->width = static_cast<int>(reader.width);
  image->height = static_cast<int>(reader.height);
  image->pixels.resize(PNG_IMAGE_SIZE(reader));
  const bool ok = png_image_finish_read(&reader, nullptr, image->pixels.data(), 0, nullptr) != 0;
  png_image_free(&reader);
  return ok;
}

bool WritePng(const char* path, const RgbImage& image) {
  png_image writer;
  std::memset(&writer, 0, sizeof writer);
  writer.version = PNG_IMAGE_VERSION;
  writer.width = static_cast<png_uint_32>(image.width);
  writer.height = static_cast<png_uint_32>(image.height);
  writer.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&writer, path, 0, image.pixels.data(), 0, nullptr) != 0;
}

// The library reads back the bottom row first; PNG wants the top row first.
void ReverseRows(RgbImage* image) {
  const size_t row = static_cast<size_t>(image->width) * 3;
  for (int top = 0, bottom = image->height - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(image->pixels.begin() + top * row, image->pixels.begin() + (top + 1) * row,
                     image->pixels.begin() + bottom * row);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <root-directory> <input.png> <output.png>\n", argv[0]);
    return 2;
  }
  const char* root = argv[1];
  RgbImage input;
  if (!ReadPng(argv[2], &input)) {
    std::fprintf(stderr, "cannot read %s\n", argv[2]);
    return 1;
  }
  std::printf("demo: %s is %d x %d\n", argv[2], input.width, input.height);

  QMZARSDKSetRootDirectory(root);
  try {
    QMZARSDKInitialization("", "", "");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "demo: models not loaded (%s); rendering without faces\n", error.what());
  }
  QMZARSDKInitOpenglEnvironment(input.width, input.height);
  std::printf("demo: rendering with smoothing 100, whitening 40, ruddy 80 (the defaults)\n");
  QMZARSDKSetShowPerformanceStatic(true);

  RgbImage output = input;
  const int texture = QMZARSDKRenderImage(input.pixels.data(), input.width, input.height, output.pixels.data());
  QMZARSDKSetShowPerformanceStatic(false);
  if (texture == 0) {
    std::fprintf(stderr, "demo: the frame did not render\n");
    return 1;
  }
  ReverseRows(&output);
  if (!WritePng(argv[3], output)) {
    std::fprintf(stderr, "demo: cannot write %s\n", argv[3]);
    return 1;
  }
  std::printf("demo: result texture %d written to %s\n", texture, argv[3]);
  QMZARSDKCleanUP();
  return 0;
}
