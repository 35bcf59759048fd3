/*
 * Checks the skin detector and the one-axis Gaussian blur by rendering small pictures through the
 * filters in GL and comparing the returned bytes with known values. BlurPass repeats the blur's
 * sum on the CPU from kWeights, while Blur renders the same bytes through a fresh filter, so the
 * two can be compared pixel by pixel. The weights add up to one over the centre and a single side,
 * so a full two-sided pass nearly doubles the brightness; the saturated whites and the edge
 * fall-off expected below follow from that.
 */
#include <gtest/gtest.h>

#include <vector>

#include "filters/ZemGPUImgGauss1DFilter.h"
#include "filters/ZemGPUImgSkinDetectFilter.h"
#include "tests/filters/FilterTestHelpers.h"

using namespace testgl;
using namespace filtertest;

namespace {

class SkinMask : public GLTest {};

// The published weights, distance 0 to 20, and the spill they leave outside
// a white area's straight edge.
const float kWeights[21] = {0.0212265f, 0.0846815f, 0.0830047f, 0.0813611f, 0.0781709f, 0.0751058f, 0.070732f,
                            0.0666129f, 0.0614914f, 0.0567637f, 0.051362f,  0.0464742f, 0.0412189f, 0.0365579f,
                            0.0317819f, 0.0276299f, 0.0235446f, 0.0200634f, 0.0167584f, 0.0139978f, 0.0114604f};

// Both sides exceed 40, so every pixel has all 20 taps inside the picture on at least one side.
// The two differ so that mixed-up axes cannot go unnoticed.
constexpr int kWidth = 56, kHeight = 48;
// 8-bit rounding of the sum; taps sit on texel centres.
constexpr int kTolerance = 1;

// One blur pass on packed RGBA: taps beyond the picture are skipped and the
// rest keeps its weight.
Bytes BlurPass(const Bytes& rgba, int width, int height, bool alongX) {
  Bytes out(rgba.size());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 4; ++c) {
        // The centre tap counts once, so it stays outside the loop that adds each further weight
        // on both sides.
        float sum = kWeights[0] * UnitAt(rgba, width, x, y, c, 4);
        for (int i = 1; i <= 20; ++i)
          for (int side : {-1, 1}) {
            const int tx = alongX ? x + side * i : x, ty = alongX ? y : y + side * i;
            if (tx >= 0 && tx < width && ty >= 0 && ty < height) sum += kWeights[i] * UnitAt(rgba, width, tx, ty, c, 4);
          }
        out[(static_cast<size_t>(y) * width + x) * 4 + c] = static_cast<uint8_t>(StoredByte(sum));
      }
  return out;
}

// A soft mask pattern, dim enough that one pass does not saturate.
Bytes DimMaskRgba() {
  // Values run from 0 to 110. The brightest possible sum is 110 / 255 * 1.9788 = 0.85, so clipping
  // cannot hide a wrong weight.
  Bytes rgba(static_cast<size_t>(kWidth) * kHeight * 4);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      for (int c = 0; c < 4; ++c)
        rgba[(static_cast<size_t>(y) * kWidth + x) * 4 + c] =
            static_cast<uint8_t>(((x * 7 + y * 13 + c * 29) % 11) * 11);
  return rgba;
}

Bytes FlatRgba(uint8_t value) { return Bytes(static_cast<size_t>(kWidth) * kHeight * 4, value); }

Bytes Blur(const Bytes& rgba, bool alongX) {
  ZemGPUImgGauss1DFilter filter;
  // True must select the pass along x; the comparison with BlurPass depends on this mapping.
  filter.bVerticalOrHorizonal = alongX;
  return RenderImageThrough(filter, rgba, kWidth, kHeight, 4);
}

}  // namespace

TEST_F(SkinMask, SkinRuleOnKnownColours) {
  const struct {
    uint8_t r, g, b;
    bool skin;
  } cases[] = {{25, 45, 55, true},   {15, 100, 100, false}, {255, 255, 255, true}, {200, 150, 40, false},
               {0, 0, 0, false},     {21, 41, 51, true},    {100, 30, 100, false}, {180, 120, 100, true}};
  const int count = static_cast<int>(std::size(cases));
  Bytes rgb;
  for (const auto& c : cases) rgb.insert(rgb.end(), {c.r, c.g, c.b});
  ZemGPUImgSkinDetectFilter filter;
  // The colours form a picture one row high. Input is packed RGB but the result is RGBA, hence the
  // step of 4 below.
  const Bytes result = RenderImageThrough(filter, rgb, count, 1);
  for (int i = 0; i < count; ++i) {
    const uint8_t expected = cases[i].skin ? 255 : 0;
    EXPECT_EQ(result[i * 4], expected) << PixelText(rgb, count, i, 0, 3);
    // The mask value fills all four channels, alpha included, so a rejected colour is fully
    // transparent black.
    EXPECT_EQ(Bytes(result.begin() + i * 4, result.begin() + i * 4 + 4), Bytes(4, expected));
  }
}

TEST_F(SkinMask, GaussWeightsSumToOneOverTheCentreAndOneSide) {
  ZemGPUImgGauss1DFilter filter;
  float oneSide = 0.0f;
  for (int i = 0; i < 21; ++i) {
    EXPECT_NEAR(filter.weights[i], kWeights[i], 5e-7f) << i;
    oneSide += filter.weights[i];
  }
  EXPECT_NEAR(oneSide, 1.0f, 1e-6f);
  // Applied on both sides, an interior pixel receives almost twice its input.
  EXPECT_NEAR(2.0f * oneSide - filter.weights[0], 1.9788f, 1e-4f);
}

TEST_F(SkinMask, BlurFollowsItsFormulaAlongEitherAxis) {
  const Bytes mask = DimMaskRgba();
  for (bool alongX : {true, false})
    EXPECT_LE(MaxAbsDifference(Blur(mask, alongX), BlurPass(mask, kWidth, kHeight, alongX)), kTolerance)
        << "along x " << alongX;
}

// Each expected value is 255 times one weight: 0.0212 gives 5 at the centre, 0.0847 gives 22
// beside it and 0.0115 gives 3 at distance 20. Distance 21 lies past the last tap and stays 0.
TEST_F(SkinMask, SingleWhitePixelSpreadsOnlyAlongTheAxis) {
  Bytes mask = FlatRgba(0);
  const int cx = 4, cy = 24;
  for (int c = 0; c < 4; ++c) mask[(cy * kWidth + cx) * 4 + c] = 255;
  const Bytes result = Blur(mask, true);
  const struct {
    int x;
    int value;
  } along[] = {{cx, 5}, {cx + 1, 22}, {cx - 1, 22}, {cx + 20, 3}, {cx + 21, 0}, {cx + 30, 0}};
  for (const auto& a : along)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(ByteAt(result, kWidth, a.x, cy, c, 4), a.value, kTolerance) << a.x;
  for (int x = 0; x < kWidth; ++x) EXPECT_EQ(ByteAt(result, kWidth, x, cy + 1, 0, 4), 0);
}

TEST_F(SkinMask, WhiteMaskSaturatesAndBlackStaysBlack) {
  for (bool alongX : {true, false}) {
    // Even a corner pixel keeps the centre and one full side, a sum of 1.0, so the skipped taps
    // cause no dark border.
    EXPECT_EQ(Blur(FlatRgba(255), alongX), FlatRgba(255));
    EXPECT_EQ(Blur(FlatRgba(0), alongX), FlatRgba(0));
  }
}

// Across the straight edge of a white area one pass leaves full weight inside
// and the published fall-off outside.
TEST_F(SkinMask, EdgeOfAWhiteAreaSpillsSoftlyOutward) {
  Bytes mask = FlatRgba(0);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < 30; ++x)
      for (int c = 0; c < 4; ++c) mask[(y * kWidth + x) * 4 + c] = 255;
  const Bytes result = Blur(mask, true);
  // At distance d only taps d to 20 reach the white area. For d = 1 that is 1 - 0.0212 = 0.979,
  // for d = 2 another 0.0847 less, 0.894.
  const float spill[] = {0.979f, 0.894f, 0.811f, 0.730f, 0.652f};
  for (int x = 0; x < 30; ++x) EXPECT_EQ(ByteAt(result, kWidth, x, 10, 0, 4), 255) << x;
  for (int d = 1; d <= 5; ++d) EXPECT_NEAR(ByteAt(result, kWidth, 29 + d, 10, 0, 4), StoredByte(spill[d - 1]), 1);
  // Column 50 is 21 texels from the last white column, 29, just out of reach.
  EXPECT_EQ(ByteAt(result, kWidth, 50, 10, 0, 4), 0);
}
