#include "examples/DemoImage.h"

#include <png.h>

#include <algorithm>
#include <cstring>

#include "sdk/QMZARSDK.h"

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

void ReverseRows(RgbImage* image) {
  const size_t row = static_cast<size_t>(image->width) * 3;
  for (int top = 0, bottom = image->height - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(image->pixels.begin() + top * row, image->pixels.begin() + (top + 1) * row,
                     image->pixels.begin() + bottom * row);
}

bool RenderThroughLibrary(const RgbImage& input, RgbImage* output) {
  *output = input;
  const int texture = QMZARSDKRenderImage(input.pixels.data(), input.width, input.height, output->pixels.data());
  if (texture == 0) return false;
  ReverseRows(output);
  return true;
}

RgbImage SideBySide(const std::vector<const RgbImage*>& images, int gap) {
  RgbImage sheet;
  for (const RgbImage* image : images) {
    sheet.width += image->width + (sheet.width > 0 ? gap : 0);
    sheet.height = std::max(sheet.height, image->height);
  }
  sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height * 3, 0);
  int left = 0;
  for (const RgbImage* image : images) {
    const size_t row = static_cast<size_t>(image->width) * 3;
    for (int y = 0; y < image->height; ++y)
      std::copy_n(&image->pixels[y * row], row, &sheet.pixels[(static_cast<size_t>(y) * sheet.width + left) * 3]);
    left += image->width + gap;
  }
  return sheet;
}

std::string PathWithSuffix(const std::string& path, const std::string& suffix) {
  const bool png = path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0;
  std::string result = path;
  result.insert(result.size() - (png ? 4 : 0), suffix);
  return result;
}

std::string SiblingPath(const std::string& path, const std::string& name) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? name : path.substr(0, slash + 1) + name;
}
