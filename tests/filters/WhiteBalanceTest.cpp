/*
 * Compares the white balance filter with a CPU copy of its formula. Balanced moves a colour
 * through a matrix, shifts the third component by the tint, converts back and then blends towards
 * or away from a warm overlay by BlendFactor. Balance renders the same bytes through the filter,
 * and alpha has to come through unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "filters/ZemGPUImgWhiteBalanceFilter.h"
#include "tests/filters/FilterTestHelpers.h"

using namespace testgl;
using namespace filtertest;

namespace {

class WhiteBalance : public GLTest {};

constexpr int kSize = 16;

using Rgb = std::array<float, 3>;

// m given by its columns, applied to the column vector v.
Rgb ByColumns(const float m[3][3], const Rgb& v) {
  Rgb out{};
  for (int row = 0; row < 3; ++row) out[row] = m[0][row] * v[0] + m[1][row] * v[1] + m[2][row] * v[2];
  return out;
}

float BlendFactor(float kelvin) {
  // Zero at 5000, with a steeper slope below: 4000 gives -0.4 and 2500 gives -1, while 9000 gives
  // only 0.24. A negative factor pushes the colour away from the warm overlay.
  return kelvin < 5000.0f ? (kelvin - 5000.0f) * 0.0004f : (kelvin - 5000.0f) * 0.00006f;
}

Rgb Balanced(const Rgb& source, float kelvin, float tint) {
  // ByColumns takes each inner brace as a column, so the first component is 0.299 r + 0.596 g +
  // 0.212 b. Swapping the indices changes the tinted results.
  const float toYiq[3][3] = {{0.299f, 0.587f, 0.114f}, {0.596f, -0.274f, -0.322f}, {0.212f, -0.523f, 0.311f}};
  const float toRgb[3][3] = {{1.0f, 0.956f, 0.621f}, {1.0f, -0.272f, -0.647f}, {1.0f, -1.105f, 1.702f}};
  const float warm[3] = {0.93f, 0.54f, 0.0f};
  Rgb yiq = ByColumns(toYiq, source);
  // Pure green starts at -0.322; tint -6 subtracts 0.314, and the sum of -0.636 is held at
  // -0.5226.
  yiq[2] = std::clamp(yiq[2] + tint * 0.5226f * 0.1f, -0.5226f, 0.5226f);
  const Rgb rgb = ByColumns(toRgb, yiq);
  Rgb out{};
  for (int k = 0; k < 3; ++k) {
    const float v = rgb[k], m = warm[k];
    // Both branches give m at v = 0.5, so there is no jump. Mid grey at 4000 has red 0.5 + (0.93 -
    // 0.5) * -0.4 = 0.328 and blue 0.7.
    const float processed = v < 0.5f ? 2.0f * v * m : 1.0f - 2.0f * (1.0f - v) * (1.0f - m);
    out[k] = rgb[k] + (processed - rgb[k]) * BlendFactor(kelvin);
  }
  return out;
}

Bytes Balance(float kelvin, float tint, const Bytes& rgba) {
  ZemGPUImgWhiteBalanceFilter filter;
  filter.temperature = kelvin;
  filter.tint = tint;
  return RenderImageThrough(filter, rgba, kSize, kSize, 4);
}

}  // namespace

TEST_F(WhiteBalance, AtItsDefaultsReturnsTheInputWithItsAlpha) {
  const Bytes rgba = WithVaryingAlpha(PatternRgb(kSize, kSize, 9));
  // Neither setting is assigned, so this covers the constructor's values. The matrices are only
  // near inverses, which is why the bound is not zero.
  ZemGPUImgWhiteBalanceFilter filter;
  const Bytes result = RenderImageThrough(filter, rgba, kSize, kSize, 4);
  // Within 0.0016 of the input, plus half a level of 8-bit rounding.
  for (size_t i = 0; i < rgba.size(); ++i)
    ASSERT_LE(std::abs(result[i] - rgba[i]) / 255.0, 0.0016 + 0.5 / 255.0) << "byte " << i;
}

TEST_F(WhiteBalance, TemperatureAndTintFollowTheirFormula) {
  const Bytes rgba = WithVaryingAlpha(PatternRgb(kSize, kSize, 9));
  const struct {
    float kelvin, tint;
  } cases[] = {{4000.0f, 0.0f}, {6000.0f, 0.0f}, {5000.0f, 3.0f}, {9000.0f, 4.0f}, {2500.0f, -6.0f}};
  for (const auto& each : cases) {
    const Bytes result = Balance(each.kelvin, each.tint, rgba);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const Rgb source = {UnitAt(rgba, kSize, x, y, 0, 4), UnitAt(rgba, kSize, x, y, 1, 4),
                            UnitAt(rgba, kSize, x, y, 2, 4)};
        const Rgb expected = Balanced(source, each.kelvin, each.tint);
        for (int k = 0; k < 3; ++k)
          ASSERT_NEAR(ByteAt(result, kSize, x, y, k, 4), StoredByte(expected[k]), 1)
              << each.kelvin << " K, tint " << each.tint << " " << PixelText(rgba, kSize, x, y, 4);
        ASSERT_EQ(ByteAt(result, kSize, x, y, 3, 4), ByteAt(rgba, kSize, x, y, 3, 4));
      }
  }
}
