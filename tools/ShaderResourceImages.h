// The pictures of the shader-resource folder, made from scratch: the colour
// lookup table of the ruddy pass (and the identity table it starts from) and
// the soft mask of the Healthy colour filter.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qmzres {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // packed RGB rows, top row first
};

// Lookup tables are 512 x 512: 8 x 8 tiles of 64 x 64, tile n holding blue
// level n / 63 at tile column n mod 8 and tile row n / 8 (from the top);
// inside a tile red runs across and green down.
constexpr int kLookupSize = 512;
constexpr int kTileSize = 64;
constexpr int kLevels = 64;

// The lattice colour, 0 to 1 per channel, that pixel (x, y) of a table maps.
void LookupLatticeColor(int x, int y, float rgb[3]);

// The table whose every pixel holds its own lattice colour.
RgbImage MakeIdentityLookupTable();

// The fairy-tale tone on a colour of 0 to 1 per channel.
void FairyTaleTransform(const float in[3], float out[3]);

// The identity table with FairyTaleTransform applied to every lattice colour.
RgbImage MakeFairyTaleLookupTable();

// A size x size mask, white in the middle, falling smoothly to grey at the
// corners.
RgbImage MakeHealthyMask(int size);

// Writes an 8-bit RGB PNG; false (with a message on standard error) when the
// file cannot be written.
bool WritePngRgb(const std::string& path, const RgbImage& image);

// Writes packed 8-bit RGB (channels 3) or RGBA (channels 4) rows, top row
// first, as a PNG without a gamma chunk; false as WritePngRgb.
bool WritePng8(const std::string& path, int width, int height, int channels, const uint8_t* pixels);

}  // namespace qmzres
