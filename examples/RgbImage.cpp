/*
 * Reads and writes PNG files through libpng's simplified interface and arranges pictures on a
 * larger sheet. All of it relies on packed rows of width x 3 bytes without padding, so a pixel's
 * offset is (y * width + x) * 3.
 */
#include "examples/RgbImage.h"

#include <png.h>

#include <algorithm>
#include <cstring>

bool ReadPng(const char* path, RgbImage* image) {
  png_image reader;
  std::memset(&reader, 0, sizeof reader);
  reader.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&reader, path)) return false;
  // Asks libpng to convert whatever the file holds to 8-bit RGB. It must be set before
  // PNG_IMAGE_SIZE, which works out the buffer's size from the format.
  reader.format = PNG_FORMAT_RGB;
  image->width = static_cast<int>(reader.width);
  image->height = static_cast<int>(reader.height);
  image->pixels.resize(PNG_IMAGE_SIZE(reader));
  // A row stride of 0 means rows without padding. If decoding fails here, the caller's image has
  // already been resized.
  const bool ok = png_image_finish_read(&reader, nullptr, image->pixels.data(), 0, nullptr) != 0;
  png_image_free(&reader);
  return ok;
}

bool WritePng(const char* path, const RgbImage& image) {
  png_image writer;
  // libpng expects the control structure zeroed apart from the fields set here.
  std::memset(&writer, 0, sizeof writer);
  writer.version = PNG_IMAGE_VERSION;
  writer.width = static_cast<png_uint_32>(image.width);
  writer.height = static_cast<png_uint_32>(image.height);
  writer.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&writer, path, 0, image.pixels.data(), 0, nullptr) != 0;
}

void ReverseRows(RgbImage* image) {
  const size_t row = static_cast<size_t>(image->width) * 3;
  // Swaps rows from the outside in; the middle row of an odd height stays where it is, and an
  // empty image is left alone.
  for (int top = 0, bottom = image->height - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(image->pixels.begin() + top * row, image->pixels.begin() + (top + 1) * row,
                     image->pixels.begin() + bottom * row);
}

namespace {

// Copies image into sheet with its top left corner at (left, top).
void Paste(const RgbImage& image, int left, int top, RgbImage* sheet) {
  // Nothing is clipped, so the image must fit into the sheet at this position; Laid sizes the
  // sheet to make sure of that.
  const size_t row = static_cast<size_t>(image.width) * 3;
  for (int y = 0; y < image.height; ++y)
    std::copy_n(&image.pixels[y * row], row,
                &sheet->pixels[(static_cast<size_t>(top + y) * sheet->width + left) * 3]);
}

// The images in a row (across) or a column, on a black ground, gap pixels
// apart.
RgbImage Laid(const std::vector<const RgbImage*>& images, int gap, bool across) {
  // Measures first, then pastes. Widths of 100 and 60 with a gap of 8 give a sheet 168 wide, with
  // the second image at 108. Smaller images line up at the top or left edge, and an empty list
  // gives a 0 x 0 sheet.
  int length = 0, breadth = 0;
  for (const RgbImage* image : images) {
    length += (across ? image->width : image->height) + (length > 0 ? gap : 0);
    breadth = std::max(breadth, across ? image->height : image->width);
  }
  RgbImage sheet;
  sheet.width = across ? length : breadth;
  sheet.height = across ? breadth : length;
  sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height * 3, 0);
  int offset = 0;
  for (const RgbImage* image : images) {
    Paste(*image, across ? offset : 0, across ? 0 : offset, &sheet);
    offset += (across ? image->width : image->height) + gap;
  }
  return sheet;
}

}  // namespace

RgbImage SideBySide(const std::vector<const RgbImage*>& images, int gap) { return Laid(images, gap, true); }

RgbImage Stacked(const std::vector<const RgbImage*>& images, int gap) { return Laid(images, gap, false); }
