#include "tools/ShaderResourceImages.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qmzres {

namespace {

uint8_t ToByte(float value) {
  return static_cast<uint8_t>(std::lround(std::min(1.0f, std::max(0.0f, value)) * 255.0f));
}

float SmoothStep(float edge0, float edge1, float x) {
  const float t = std::min(1.0f, std::max(0.0f, (x - edge0) / (edge1 - edge0)));
  return t * t * (3.0f - 2.0f * t);
}

// Fills every pixel of a lookup table with a colour made from its lattice
// colour.
template <typename MakeColor>
RgbImage MakeLookupTable(MakeColor makeColor) {
  RgbImage table{kLookupSize, kLookupSize, std::vector<uint8_t>(kLookupSize * kLookupSize * 3)};
  for (int y = 0; y < kLookupSize; ++y)
    for (int x = 0; x < kLookupSize; ++x) {
      float lattice[3], color[3];
      LookupLatticeColor(x, y, lattice);
      makeColor(lattice, color);
      uint8_t* pixel = &table.pixels[(static_cast<size_t>(y) * kLookupSize + x) * 3];
      for (int k = 0; k < 3; ++k) pixel[k] = ToByte(color[k]);
    }
  return table;
}

}  // namespace

void LookupLatticeColor(int x, int y, float rgb[3]) {
  const int tilesPerRow = kLookupSize / kTileSize;
  const int tile = (y / kTileSize) * tilesPerRow + x / kTileSize;
  const float top = static_cast<float>(kLevels - 1);
  rgb[0] = static_cast<float>(x % kTileSize) / top;
  rgb[1] = static_cast<float>(y % kTileSize) / top;
  rgb[2] = static_cast<float>(tile) / top;
}

RgbImage MakeIdentityLookupTable() {
  return MakeLookupTable([](const float in[3], float out[3]) { std::copy(in, in + 3, out); });
}

// A soft lift of every channel (x + 0.1 x (1 - x): +0.025 at mid-grey, none
// at black or white), and, for warm colours only (red above blue, as in
// skin), a rosy touch: red up, green slightly down, blue a little up, most in
// the mid-tones of red. A neutral grey has no warmth, so it gets the lift
// alone, the same on all three channels, and stays grey: at the ruddy pass's
// blend factor of 0.4 mid-grey rises by about 2.5 levels and nothing else.
void FairyTaleTransform(const float in[3], float out[3]) {
  auto lift = [](float x) { return x + 0.10f * x * (1.0f - x); };
  const float warmth = SmoothStep(0.0f, 0.25f, in[0] - in[2]);
  const float rosy = warmth * 4.0f * in[0] * (1.0f - in[0]);
  out[0] = std::min(1.0f, lift(in[0]) + 0.08f * rosy);
  out[1] = std::max(0.0f, lift(in[1]) - 0.02f * rosy);
  out[2] = std::min(1.0f, lift(in[2]) + 0.01f * rosy);
}

RgbImage MakeFairyTaleLookupTable() { return MakeLookupTable(FairyTaleTransform); }

RgbImage MakeHealthyMask(int size) {
  RgbImage mask{size, size, std::vector<uint8_t>(static_cast<size_t>(size) * size * 3)};
  const float centre = static_cast<float>(size - 1) / 2.0f;
  const float cornerDistance = std::sqrt(2.0f) * centre;
  const float grey = 128.0f / 255.0f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float distance = std::hypot(static_cast<float>(x) - centre, static_cast<float>(y) - centre);
      const float fall = SmoothStep(0.25f, 1.0f, distance / cornerDistance);
      const uint8_t value = ToByte(1.0f - (1.0f - grey) * fall);
      uint8_t* pixel = &mask.pixels[(static_cast<size_t>(y) * size + x) * 3];
      pixel[0] = pixel[1] = pixel[2] = value;
    }
  return mask;
}

bool WritePngRgb(const std::string& path, const RgbImage& image) {
  return WritePng8(path, image.width, image.height, 3, image.pixels.data());
}

bool WritePng8(const std::string& path, int width, int height, int channels, const uint8_t* pixels) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    std::fprintf(stderr, "cannot write \"%s\"\n", path.c_str());
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    std::fclose(file);
    std::fprintf(stderr, "cannot encode \"%s\"\n", path.c_str());
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    rows[y] = const_cast<png_bytep>(&pixels[static_cast<size_t>(y) * width * channels]);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

}  // namespace qmzres
