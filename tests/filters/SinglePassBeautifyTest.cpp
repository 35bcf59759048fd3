/*
 * Checks the single-pass beautify filter against Smoothed, a CPU model of its formula, on a noisy
 * skin-coloured image. Beautify sets the level and renders; the level selects a params value, the
 * exponent that turns brightness into the share of the original colour kept. The tests cover level
 * 0, levels 1 to 5 and levels outside that range.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "filters/ZemGLImgBeautifyFilter.h"
#include "tests/filters/FilterTestHelpers.h"

using namespace testgl;
using namespace filtertest;

namespace {

class SinglePassBeautify : public GLTest {};

constexpr int kSize = 24;

// Pushes values away from 0.5, which stays put: 0.6 becomes 0.68, and after five rounds it is
// almost 1.
float HardLight(float x) { return x <= 0.5f ? 2.0f * x * x : 1.0f - 2.0f * (1.0f - x) * (1.0f - x); }

// The smoother at pixel (x, y) for a params value above 0: neighbours two
// texels a step apart, clamped at the edges.
std::array<float, 3> Smoothed(const Bytes& rgb, int x, int y, float params) {
  auto green = [&](int dx, int dy) {
    return UnitAt(rgb, kSize, std::clamp(x + 2 * dx, 0, kSize - 1), std::clamp(y + 2 * dy, 0, kSize - 1), 1, 3);
  };
  const std::array<float, 3> centre = {UnitAt(rgb, kSize, x, y, 0, 3), UnitAt(rgb, kSize, x, y, 1, 3),
                                       UnitAt(rgb, kSize, x, y, 2, 3)};
  const int outer[12][2] = {{0, -5}, {0, 5},   {-5, 0}, {5, 0}, {3, -4}, {3, 4},
                            {-3, 4}, {-3, -4}, {4, -3}, {4, 3}, {-4, 3}, {-4, -3}};
  const int inner[8][2] = {{0, -2}, {0, 2}, {2, 0}, {-2, 0}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
  // The weights add up to 20 + 12 + 8 x 2 = 48, so sum / 48 is a weighted mean of green, and a
  // flat area gives a highPass of 0.5.
  float sum = 20.0f * centre[1];
  for (const auto& o : outer) sum += green(o[0], o[1]);
  for (const auto& o : inner) sum += 2.0f * green(o[0], o[1]);
  float highPass = centre[1] - sum / 48.0f + 0.5f;
  for (int i = 0; i < 5; ++i) highPass = HardLight(highPass);
  const float alpha = std::pow(0.299f * centre[0] + 0.587f * centre[1] + 0.114f * centre[2], params);
  std::array<float, 3> out{};
  for (int k = 0; k < 3; ++k) {
    const float smoothColor = centre[k] + (centre[k] - highPass) * alpha * 0.3f;
    // Works out as centre + 0.3 x alpha x (1 - alpha) x (centre - highPass), so an alpha of 0 or 1
    // leaves the pixel alone. A params value of 0 makes alpha 1 and returns the input.
    out[k] = smoothColor * (1.0f - alpha) + centre[k] * alpha;
  }
  return out;
}

// An amplitude of 25 keeps the channels between 95 and 215, so no noise is clipped.
Bytes SkinImage() { return NoisyRgb(kSize, kSize, 190, 140, 120, 25); }

Bytes Beautify(ZemGLImgBeautifyFilter& filter, int level, const Bytes& pixels, int channels = 3) {
  filter.level = level;
  return RenderImageThrough(filter, pixels, kSize, kSize, channels);
}

}  // namespace

TEST_F(SinglePassBeautify, LevelZeroPassesTheInputThroughOpaque) {
  const Bytes rgb = SkinImage();
  ZemGLImgBeautifyFilter filter;
  const Bytes result = Beautify(filter, 0, WithVaryingAlpha(rgb), 4);
  EXPECT_EQ(RgbaToRgbBytes(result), rgb);
  for (size_t i = 3; i < result.size(); i += 4) ASSERT_EQ(result[i], 255);
}

TEST_F(SinglePassBeautify, FollowsItsFormulaAtEachLevel) {
  const Bytes rgb = SkinImage();
  // Entry 0 only lines the index up with the level; the loop starts at 1.
  const float paramsOfLevel[] = {0.0f, 0.1f, 0.2f, 0.45f, 0.7f, 1.0f};
  for (int level = 1; level <= 5; ++level) {
    ZemGLImgBeautifyFilter filter;
    const Bytes result = Beautify(filter, level, rgb);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const std::array<float, 3> expected = Smoothed(rgb, x, y, paramsOfLevel[level]);
        for (int k = 0; k < 3; ++k)
          ASSERT_NEAR(ByteAt(result, kSize, x, y, k, 4), StoredByte(expected[k]), 1)
              << "level " << level << " " << PixelText(rgb, kSize, x, y, 3);
      }
  }
}

// A level without a params value uploads nothing: a new program keeps 0.0,
// a used one the last level's value.
TEST_F(SinglePassBeautify, ALevelOutsideTheTableKeepsTheLastUploadedValue) {
  const Bytes rgb = SkinImage();
  ZemGLImgBeautifyFilter filter;
  // The order matters: level 7 goes first, while the program still holds 0.0. Level 3 must then
  // change the image, or the equalities after it would prove nothing.
  EXPECT_EQ(RgbaToRgbBytes(Beautify(filter, 7, rgb)), rgb);
  const Bytes atThree = Beautify(filter, 3, rgb);
  EXPECT_NE(RgbaToRgbBytes(atThree), rgb);
  EXPECT_EQ(Beautify(filter, 7, rgb), atThree);
  EXPECT_EQ(Beautify(filter, -1, rgb), atThree);
}
