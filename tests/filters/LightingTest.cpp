/*
 * Checks the lighting filter against a CPU model of the same whitening. CurveEntry gives the tone
 * curve, CurveAt samples it as GL would, and Whitened joins that lookup to a partly desaturated
 * copy of the colour through OverlayBlend. The tests render a small image through Whiten and
 * compare bytes with the model, then look at the curve texture, the output alpha, the texture
 * units left behind and the rebuild after a release.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "filters/ZemGPUImgLightingFilter.h"
#include "tests/filters/FilterTestHelpers.h"

using namespace testgl;
using namespace filtertest;

namespace {

class Lighting : public GLTest {};

constexpr int kSize = 16;
// The curve is sampled with linear filtering between 8-bit texels and the
// overlay's screen half doubles an error: two levels.
constexpr int kTolerance = 2;

// Integer division makes the steps: i = 3 gives 95 + 48 / 23 = 97. Entry 229 is the last below the
// top, at 254; from 230 on (95 + 160) it is 255.
int CurveEntry(int i) { return std::min(255, 95 + 16 * i / 23); }

// The red channel of the curve texture sampled at u by GL's linear filter.
float CurveAt(float u) {
  // Texel centres lie at (i + 0.5) / 256, hence the half. At u = 0 the position is -0.5 and low is
  // -1; both indices clamp to 0, so the result is entry 0.
  const float position = u * 256.0f - 0.5f;
  const int low = static_cast<int>(std::floor(position));
  const float fraction = position - static_cast<float>(low);
  const int i0 = std::clamp(low, 0, 255), i1 = std::clamp(low + 1, 0, 255);
  return (static_cast<float>(CurveEntry(i0)) * (1.0f - fraction) + static_cast<float>(CurveEntry(i1)) * fraction) /
         255.0f;
}

float OverlayBlend(float base, float overlay) {
  // The branches meet at base 0.5, where both give overlay. The result can pass 1 when whitelevel
  // does; StoredByte clamps it.
  return base < 0.5f ? 2.0f * overlay * base : 1.0f - 2.0f * (1.0f - base) * (1.0f - overlay);
}

std::array<float, 3> Whitened(const float c[3], float whitelevel) {
  const float lum = 0.2125f * c[0] + 0.7154f * c[1] + 0.0721f * c[2];
  std::array<float, 3> out{};
  for (int k = 0; k < 3; ++k) {
    const float desaturated = lum + (c[k] - lum) * 0.7f;
    // Blue goes through the red curve as well, so the texture's blue column has no part in the
    // expected image. Black lifts to (95 + 10) / 255, below 0.5, and its overlay of 0 gives 0;
    // white lifts to 1 and gives 1 at any whitelevel.
    const float lifted = std::min(1.0f, CurveAt(c[k]) + 20.0f / 510.0f);
    out[k] = OverlayBlend(lifted, desaturated * whitelevel);
  }
  return out;
}

// A spread of colours with black and white in the first two pixels.
Bytes TestColours() {
  Bytes rgb = PatternRgb(kSize, kSize, 5);
  std::fill(rgb.begin(), rgb.begin() + 3, 0);
  std::fill(rgb.begin() + 3, rgb.begin() + 6, 255);
  return rgb;
}

Bytes Whiten(ZemGPUImgLightingFilter& filter, const Bytes& rgb, float whitelevel) {
  filter.whitelevel = whitelevel;
  return RenderImageThrough(filter, rgb, kSize, kSize);
}

}  // namespace

TEST_F(Lighting, CurveTextureHoldsTheToneCurve) {
  ZemGPUImgLightingFilter filter;
  Whiten(filter, TestColours(), 0.5f);
  ASSERT_NE(filter.curveTexture, 0u);
  const Bytes texels = ReadTextureRgba(filter.curveTexture, 256, 1);
  // Literal values, so a mistake in CurveEntry itself would show up too.
  const int firstRed[8] = {95, 95, 96, 97, 97, 98, 99, 99};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(texels[4 * i], firstRed[i]) << i;
  EXPECT_EQ(texels[4 * 229], 254);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(texels[4 * i], CurveEntry(i)) << i;
    EXPECT_EQ(texels[4 * i + 1], CurveEntry(i)) << i;
    EXPECT_EQ(texels[4 * i + 3], 255) << i;
  }
  const struct {
    int index, blue;
  } blue[] = {{0, 0x00}, {2, 0x01}, {5, 0x02}, {128, 0x34}, {200, 0x82}, {254, 0xfc}, {255, 0xff}};
  for (const auto& b : blue) EXPECT_EQ(texels[4 * b.index + 2], b.blue) << b.index;
}

TEST_F(Lighting, WhiteningFollowsItsFormula) {
  const Bytes rgb = TestColours();
  for (float whitelevel : {0.0f, 0.5f, 1.0f, 100.0f / 70.0f}) {
    ZemGPUImgLightingFilter filter;
    const Bytes result = Whiten(filter, rgb, whitelevel);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const float c[3] = {UnitAt(rgb, kSize, x, y, 0, 3), UnitAt(rgb, kSize, x, y, 1, 3),
                            UnitAt(rgb, kSize, x, y, 2, 3)};
        const std::array<float, 3> expected = Whitened(c, whitelevel);
        for (int k = 0; k < 3; ++k)
          EXPECT_NEAR(ByteAt(result, kSize, x, y, k, 4), StoredByte(expected[k]), kTolerance)
              << "whitelevel " << whitelevel << " " << PixelText(rgb, kSize, x, y, 3);
        EXPECT_EQ(ByteAt(result, kSize, x, y, 3, 4), 255);
      }
    EXPECT_EQ(PixelAt(result, kSize, 0, 0, 4), (std::vector<int>{0, 0, 0})) << "black stays black";
    EXPECT_EQ(PixelAt(result, kSize, 1, 0, 4), (std::vector<int>{255, 255, 255})) << "white stays white";
  }
}

TEST_F(Lighting, OutputIsOpaqueWhateverTheInputAlpha) {
  Bytes rgba(kSize * kSize * 4);
  // Alpha runs 0, 100, 200 from pixel to pixel over a flat grey of 120.
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i % 4 == 3 ? (i / 4) % 3 * 100 : 120);
  ZemGPUImgLightingFilter filter;
  const Bytes result = RenderImageThrough(filter, rgba, kSize, kSize, 4);
  for (size_t i = 3; i < result.size(); i += 4) EXPECT_EQ(result[i], 255);
}

TEST_F(Lighting, CurveUnitIsLeftEmptyAndUnitZeroActive) {
  ZemGPUImgLightingFilter filter;
  Whiten(filter, TestColours(), 0.5f);
  GLint active = 0, bound = -1;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  EXPECT_EQ(active, GL_TEXTURE0);
  // The binding query answers for the active unit, so the active unit is read first and unit 3
  // selected after that.
  glActiveTexture(GL_TEXTURE3);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  glActiveTexture(GL_TEXTURE0);
  EXPECT_EQ(bound, 0);
}

TEST_F(Lighting, ReleaseRebuildsTheCurveAndTheSameImage) {
  ZemGPUImgLightingFilter filter;
  const Bytes before = Whiten(filter, TestColours(), 0.8f);
  filter.ReleaseGLResources();
  EXPECT_EQ(filter.curveTexture, 0u);
  EXPECT_EQ(filter.program, 0u);
  EXPECT_EQ(Whiten(filter, TestColours(), 0.8f), before);
  EXPECT_NE(filter.curveTexture, 0u);
}
