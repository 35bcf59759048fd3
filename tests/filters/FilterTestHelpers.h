// Small CPU-side helpers the filter tests share.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "tests/support/GLTestSupport.h"

namespace filtertest {

using testgl::Bytes;

// A byte of channel c of pixel (x, y) in packed rows of `channels` bytes.
inline int ByteAt(const Bytes& image, int width, int x, int y, int c, int channels) {
  return image[(static_cast<size_t>(y) * width + x) * channels + c];
}

inline float UnitAt(const Bytes& image, int width, int x, int y, int c, int channels) {
  return static_cast<float>(ByteAt(image, width, x, y, c, channels)) / 255.0f;
}

// What an 8-bit target stores for a value of 0 to 1.
inline int StoredByte(float value) {
  return static_cast<int>(std::lround(std::min(1.0f, std::max(0.0f, value)) * 255.0f));
}

// A repeatable value in [-amplitude, amplitude] per pixel and channel.
inline int Noise(int x, int y, int c, int amplitude) {
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
               static_cast<uint32_t>(c + 1) * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<int>(h % static_cast<uint32_t>(2 * amplitude + 1)) - amplitude;
}

// A flat colour with repeatable noise on every channel.
inline Bytes NoisyRgb(int width, int height, int r, int g, int b, int amplitude) {
  Bytes rgb(static_cast<size_t>(width) * height * 3);
  const int base[3] = {r, g, b};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c)
        rgb[(static_cast<size_t>(y) * width + x) * 3 + c] =
            static_cast<uint8_t>(std::clamp(base[c] + Noise(x, y, c, amplitude), 0, 255));
  return rgb;
}

// Packed RGB with an alpha byte added that changes from pixel to pixel.
inline Bytes WithVaryingAlpha(const Bytes& rgb) {
  Bytes rgba;
  rgba.reserve(rgb.size() / 3 * 4);
  for (size_t i = 0; i < rgb.size(); i += 3)
    rgba.insert(rgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], static_cast<uint8_t>(i * 7 / 3)});
  return rgba;
}

// Largest difference between the RGB channels of a packed RGBA result and an
// expected RGBA or RGB image of the same pixel count.
inline int MaxRgbDifference(const Bytes& rgba, const Bytes& expected, int expectedChannels) {
  int worst = 0;
  const size_t pixels = rgba.size() / 4;
  for (size_t i = 0; i < pixels; ++i)
    for (int c = 0; c < 3; ++c)
      worst = std::max(worst, std::abs(int(rgba[i * 4 + c]) - int(expected[i * expectedChannels + c])));
  return worst;
}

// Uploads packed RGB (channels 3) or RGBA (4) rows, renders them through the
// filter at their own size and returns the result as packed RGBA.
inline Bytes RenderImageThrough(ZemGPUImgBaseFilter& filter, const Bytes& pixels, int width, int height,
                                int channels = 3) {
  const GLuint input =
      channels == 4 ? testgl::UploadRgba(pixels, width, height) : testgl::UploadRgb(pixels, width, height);
  const Bytes result = testgl::RenderFilterRgba(filter, input, width, height);
  glDeleteTextures(1, &input);
  return result;
}

inline std::string PixelText(const Bytes& image, int width, int x, int y, int channels) {
  std::string text = "(" + std::to_string(x) + ", " + std::to_string(y) + "):";
  for (int c = 0; c < channels; ++c) text += " " + std::to_string(ByteAt(image, width, x, y, c, channels));
  return text;
}

}  // namespace filtertest
