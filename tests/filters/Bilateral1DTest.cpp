/*
 * Draws small textures through the one-dimensional bilateral filter and compares the pixels read
 * back with the same sums done on the CPU. Render sets level and direction and returns RGBA bytes,
 * while BilateralPass computes the expected RGB for a given radius, so a test states which radius
 * a level should select. Two ways of drawing are covered: fixed-radius variants, built when a
 * level first needs them, and a generic program whose radius follows the level. Later tests break
 * shader sources to follow the fallback between the two, then check release, the weight tables and
 * the table-driven program.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "filters/ZemGPUImgBilateral1DFilter.h"
#include "tests/filters/FilterTestHelpers.h"

using namespace testgl;
using namespace filtertest;

namespace {

class Bilateral1D : public GLTest {};

// Radius 9 needs 19 taps but there are just 8 rows, so a pass along y reads past both top and
// bottom at each pixel. Along x, columns 9 to 22 stay clear of the edges.
constexpr int kWidth = 32, kHeight = 8;
// 8-bit rounding of the result; the taps sit on texel centres, so there is
// no interpolation error.
constexpr int kTolerance = 1;

float Normpdf(float x, float sigma) { return 0.39894f * std::exp(-0.5f * x * x / (sigma * sigma)) / sigma; }

// Tap (x, y) of the clamped test texture.
std::array<float, 3> Tap(const Bytes& rgb, int x, int y) {
  x = std::clamp(x, 0, kWidth - 1);
  y = std::clamp(y, 0, kHeight - 1);
  return {UnitAt(rgb, kWidth, x, y, 0, 3), UnitAt(rgb, kWidth, x, y, 1, 3), UnitAt(rgb, kWidth, x, y, 2, 3)};
}

// One pass with kernel radius k: distance weight normpdf(i, 20), colour
// weight normpdf(|cc - c|, 0.08) / normpdf(0, 0.08). colourWeight replaces
// the colour weight for the table-driven program.
template <typename ColourWeight>
Bytes BilateralPass(const Bytes& rgb, int k, bool alongX, ColourWeight colourWeight) {
  Bytes out(rgb.size());
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const std::array<float, 3> c = Tap(rgb, x, y);
      float z = 0.0f, sum[3] = {0, 0, 0};
      for (int i = -k; i <= k; ++i) {
        const std::array<float, 3> cc = alongX ? Tap(rgb, x + i, y) : Tap(rgb, x, y + i);
        const float d = (cc[0] - c[0]) * (cc[0] - c[0]) + (cc[1] - c[1]) * (cc[1] - c[1]) +
                        (cc[2] - c[2]) * (cc[2] - c[2]);
        const float w = colourWeight(d) * Normpdf(static_cast<float>(i), 20.0f);
        z += w;
        for (int ch = 0; ch < 3; ++ch) sum[ch] += w * cc[ch];
      }
      // z cannot be 0: the centre tap has d = 0 and so weight 0.39894 / 20 = 0.0199. Dividing by z
      // also cancels any constant factor in the weights.
      for (int ch = 0; ch < 3; ++ch) out[(y * kWidth + x) * 3 + ch] = static_cast<uint8_t>(StoredByte(sum[ch] / z));
    }
  return out;
}

Bytes BilateralPass(const Bytes& rgb, int k, bool alongX = true) {
  // A tap 0.08 away in colour, about 20 byte steps in one channel, counts exp(-0.5) = 0.61 times
  // as much as an identical one.
  return BilateralPass(rgb, k, alongX, [](float d) { return std::exp(-0.5f * d / (0.08f * 0.08f)); });
}

// Noise strong enough that every radius gives a visibly different mean.
Bytes NoisyPatch() { return NoisyRgb(kWidth, kHeight, 120, 130, 110, 14); }

// The level is set on each call because a failed variant lowers it inside the filter, and a reused
// filter would otherwise go on with the lowered value.
Bytes Render(ZemGPUImgBilateral1DFilter& filter, const Bytes& rgb, float level, bool alongX = true) {
  filter.distanceNormalizationFactor = level;
  filter.bVerticalOrHorizonal = alongX;
  return RenderImageThrough(filter, rgb, kWidth, kHeight);
}

bool EveryAlphaIsOpaque(const Bytes& rgba) {
  for (size_t i = 3; i < rgba.size(); i += 4)
    if (rgba[i] != 255) return false;
  return true;
}

// Must run before the first draw that needs this variant, since its program is built from the
// source then.
void BreakVariant(ZemGPUImgBilateral1DFilter& filter, int index) {
  filter.variantFragmentShaderSources[index] = "void main() { this does not compile }";
}

}  // namespace

// Bands include their upper end: 20 still takes radius 1, 20.001 takes 3. The variant index runs
// the other way, radius = 9 - 2 * index, so index 0 is the widest kernel.
TEST_F(Bilateral1D, VariantRadiusFollowsTheLevelBands) {
  const Bytes rgb = NoisyPatch();
  const struct {
    float level;
    int radius;
    int variantIndex;
  } cases[] = {{-5.0f, 1, 4}, {0.0f, 1, 4}, {20.0f, 1, 4}, {20.001f, 3, 3}, {40.0f, 3, 3},
               {55.0f, 5, 2}, {80.0f, 7, 1}, {80.5f, 9, 0}, {100.0f, 9, 0}};
  for (const auto& c : cases) {
    ZemGPUImgBilateral1DFilter filter;
    const Bytes result = Render(filter, rgb, c.level);
    EXPECT_LE(MaxRgbDifference(result, BilateralPass(rgb, c.radius), 3), kTolerance) << "level " << c.level;
    // The neighbouring radii would give another image: the case tells them apart.
    EXPECT_GT(MaxRgbDifference(result, BilateralPass(rgb, c.radius + 2), 3), kTolerance) << "level " << c.level;
    EXPECT_TRUE(EveryAlphaIsOpaque(result));
    // Just the variant that was drawn may have a program, which shows that the others are not
    // compiled ahead of need.
    for (int index = 0; index < ZemGPUImgBilateral1DFilter::kVariantCount; ++index)
      EXPECT_EQ(filter.variantPrograms[index] != 0, index == c.variantIndex) << "level " << c.level;
  }
}

// The cases fit the largest whole number strictly below level / 10, held to 0..9: 50 gives 4, 11
// gives 1 and 10 gives 0. At radius 0 the centre tap stands alone and the input comes back.
TEST_F(Bilateral1D, GenericProgramRadiusFollowsTheLevel) {
  const Bytes rgb = NoisyPatch();
  const struct {
    float level;
    int radius;
  } cases[] = {{100.0f, 9}, {50.0f, 4}, {11.0f, 1}, {10.0f, 0}, {0.0f, 0}, {-50.0f, 0}, {250.0f, 9}};
  for (const auto& c : cases) {
    ZemGPUImgBilateral1DFilter filter;
    filter.bUseVariantPrograms = false;
    const Bytes result = Render(filter, rgb, c.level);
    EXPECT_LE(MaxRgbDifference(result, BilateralPass(rgb, c.radius), 3), kTolerance) << "level " << c.level;
    EXPECT_TRUE(EveryAlphaIsOpaque(result));
  }
}

TEST_F(Bilateral1D, PassAlongYSmoothsColumns) {
  const Bytes rgb = NoisyPatch();
  ZemGPUImgBilateral1DFilter filter;
  const Bytes result = Render(filter, rgb, 100.0f, false);
  EXPECT_LE(MaxRgbDifference(result, BilateralPass(rgb, 9, false), 3), kTolerance);
  EXPECT_GT(MaxRgbDifference(result, BilateralPass(rgb, 9, true), 3), kTolerance);
}

TEST_F(Bilateral1D, FlatColourComesOutUnchangedAndOpaque) {
  const Bytes rgb = FlatRgb(kWidth, kHeight, 90, 140, 200);
  for (bool variants : {true, false})
    for (bool alongX : {true, false})
      for (float level : {0.0f, 50.0f, 100.0f}) {
        ZemGPUImgBilateral1DFilter filter;
        filter.bUseVariantPrograms = variants;
        const Bytes result = Render(filter, rgb, level, alongX);
        // A weighted mean of equal colours is that colour whatever the weights, so no tolerance is
        // allowed.
        EXPECT_EQ(MaxRgbDifference(result, rgb, 3), 0) << variants << alongX << level;
        EXPECT_TRUE(EveryAlphaIsOpaque(result));
      }
}

// Dark and bright halves, both noisy: the colour weight keeps the halves
// apart while each half's noise is averaged out.
TEST_F(Bilateral1D, EdgeStaysSharpWhileNoiseIsSmoothed) {
  // Between 60 and 200 each channel differs by 0.55, so d is about 0.9 and the colour weight about
  // exp(-70): taps from across the edge add practically nothing.
  Bytes rgb = NoisyRgb(kWidth, kHeight, 60, 60, 60, 6);
  const Bytes bright = NoisyRgb(kWidth, kHeight, 200, 200, 200, 6);
  for (int y = 0; y < kHeight; ++y)
    for (int x = kWidth / 2; x < kWidth; ++x)
      for (int c = 0; c < 3; ++c) rgb[(y * kWidth + x) * 3 + c] = bright[(y * kWidth + x) * 3 + c];

  ZemGPUImgBilateral1DFilter filter;
  const Bytes result = Render(filter, rgb, 100.0f);
  EXPECT_LE(MaxRgbDifference(result, BilateralPass(rgb, 9), 3), kTolerance);

  auto spread = [](const Bytes& image, int channels, int from, int to) {
    int low = 255, high = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = from; x < to; ++x) {
        low = std::min(low, ByteAt(image, kWidth, x, y, 0, channels));
        high = std::max(high, ByteAt(image, kWidth, x, y, 0, channels));
      }
    return high - low;
  };
  // Inside each half, away from the picture's own borders (where the clamped
  // taps repeat the border pixel), the noise shrinks to a fraction; the
  // pixels next to the edge stay on their own side.
  EXPECT_LT(spread(result, 4, 4, kWidth / 2), spread(rgb, 3, 4, kWidth / 2) / 2);
  EXPECT_LT(spread(result, 4, kWidth / 2, kWidth - 4), spread(rgb, 3, kWidth / 2, kWidth - 4) / 2);
  for (int y = 0; y < kHeight; ++y) {
    EXPECT_LE(ByteAt(result, kWidth, kWidth / 2 - 1, y, 0, 4), 68);
    EXPECT_GE(ByteAt(result, kWidth, kWidth / 2, y, 0, 4), 192);
  }
}

// When a variant fails to build, the filter lowers its level to the top of the next band and tries
// again: 55 fails in variant 2, becomes 40 and draws with radius 3. With variants 0 to 3 broken,
// 100 ends at 20 and radius 1. Level 30 does not need variant 0, so that broken source is not
// compiled and nothing is printed.
TEST_F(Bilateral1D, FailedVariantFallsBackToTheNextLowerBand) {
  const Bytes rgb = NoisyPatch();
  const struct {
    std::vector<int> broken;
    float level;
    float levelAfter;
    int radius;
  } cases[] = {{{2}, 55.0f, 40.0f, 3}, {{0, 1, 2, 3}, 100.0f, 20.0f, 1}, {{0}, 30.0f, 30.0f, 3}};
  for (const auto& c : cases) {
    ZemGPUImgBilateral1DFilter filter;
    for (int index : c.broken) BreakVariant(filter, index);
    Bytes result;
    const std::string printed = CaptureStdout([&] { result = Render(filter, rgb, c.level); });
    EXPECT_FLOAT_EQ(filter.distanceNormalizationFactor, c.levelAfter);
    EXPECT_TRUE(filter.bUseVariantPrograms);
    EXPECT_LE(MaxRgbDifference(result, BilateralPass(rgb, c.radius), 3), kTolerance) << "level " << c.level;
    const bool failureOnTheWay = c.level != c.levelAfter;
    EXPECT_EQ(printed.find("Error compiling shader:\n") != std::string::npos, failureOnTheWay) << printed;
  }
}

TEST_F(Bilateral1D, WhenNoVariantBuildsTheGenericProgramTakesOver) {
  const Bytes rgb = NoisyPatch();
  ZemGPUImgBilateral1DFilter filter;
  for (int index = 0; index < ZemGPUImgBilateral1DFilter::kVariantCount; ++index) BreakVariant(filter, index);
  Bytes first;
  CaptureStdout([&] { first = Render(filter, rgb, 100.0f); });
  // With the last band gone too, the level has run down to 0 and the filter has switched itself to
  // the generic program for later draws.
  EXPECT_FALSE(filter.bUseVariantPrograms);
  EXPECT_EQ(filter.distanceNormalizationFactor, 0.0f);
  // That draw produced nothing: the target keeps its clear.
  EXPECT_EQ(first, Bytes(first.size(), 0));

  // Render puts the level back to 100; left at 0, the generic program would use radius 0 and copy
  // the input.
  const Bytes second = Render(filter, rgb, 100.0f);
  EXPECT_NE(filter.program, 0u);
  EXPECT_LE(MaxRgbDifference(second, BilateralPass(rgb, 9), 3), kTolerance);
}

TEST_F(Bilateral1D, ReleaseDeletesEveryProgramAndRebuildsTheSameImage) {
  const Bytes rgb = NoisyPatch();
  ZemGPUImgBilateral1DFilter filter;
  // Level 30 goes first so that its radius-3 program exists but is no longer current at the
  // release.
  Render(filter, rgb, 30.0f);
  const Bytes before = Render(filter, rgb, 100.0f);
  const GLuint radius3 = filter.variantPrograms[3];
  ASSERT_NE(radius3, 0u);
  filter.ReleaseGLResources();
  for (GLuint variant : filter.variantPrograms) EXPECT_EQ(variant, 0u);
  // The radius-9 program is still current, so GL keeps it until unbound; the
  // other one is gone at once.
  EXPECT_FALSE(glIsProgram(radius3));
  EXPECT_EQ(filter.frameBuffer.framebuffer, 0u);
  EXPECT_EQ(Render(filter, rgb, 100.0f), before);
}

TEST_F(Bilateral1D, GaussTablesHoldTheirDensities) {
  ZemGPUImgBilateral1DFilter filter;
  EXPECT_NEAR(filter.spaceGaussTable[0], 0.019947f, 1e-6f);
  EXPECT_NEAR(filter.spaceGaussTable[18], 0.0133042f, 1e-7f);
  const struct {
    int index;
    float value;
  } colour[] = {{0, 4.98675f}, {1, 4.980809f}, {64, 0.03777801f}, {128, 1.642492e-08f}, {255, 1.079232e-33f}};
  // Compared as ratios, since the values run from 5 down to 1e-33 and an absolute tolerance would
  // let a 0 pass at the far end. Entry i is the density at i / 256 with sigma 0.08.
  for (const auto& c : colour) EXPECT_NEAR(filter.colorGaussTable[c.index] / c.value, 1.0f, 1e-5f) << c.index;
}

// The table-driven program is never used by the chain, but it is part of the
// filter: drawn directly, it follows its own formula.
TEST_F(Bilateral1D, TableProgramFollowsItsFormula) {
  const Bytes rgb = NoisyPatch();
  const GLuint input = UploadRgb(rgb, kWidth, kHeight);
  ZemGPUImgBilateral1DFilter filter;
  filter.distanceNormalizationFactor = 100.0f;
  GPUImgFrameBuffer target;
  ASSERT_TRUE(target.Prepare(kWidth, kHeight));
  glViewport(0, 0, kWidth, kHeight);
  filter.SetShaderParamsTable(input, true);
  filter.DrawQuadWith(filter.quadVertices, filter.quadTexCoords);
  const Bytes result = ReadFramebufferRgba(kWidth, kHeight);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  const float* table = filter.colorGaussTable;
  const Bytes expected = BilateralPass(rgb, 9, true, [table](float d) {
    // d sums three squared channel differences and can reach 3, which would give index 765, so it
    // is held to the last entry, 255.
    const int index = std::min(255, static_cast<int>(std::floor(d * 255.0f)));
    return table[index] / table[0];
  });
  EXPECT_LE(MaxRgbDifference(result, expected, 3), kTolerance);
  glDeleteTextures(1, &input);
}
