#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "filters/ZemGPUImgBilateralFilter.h"
#include "tests/filters/FilterTestHelpers.h"

using namespace testgl;
using namespace filtertest;

namespace {

class Bilateral2D : public GLTest {};

constexpr int kSize = 24;

double Density(double squared, double sigma) { return 0.39894 * std::exp(-0.5 * squared / (sigma * sigma)) / sigma; }

// The filter at pixel (x, y): a (2k+1)^2 square of taps, clamped at the
// edges, weighted by distance (sigma 10 texels) and colour (sigma 0.1).
double Smoothed(const Bytes& rgb, int x, int y, int c, int k) {
  auto at = [&](int px, int py, int channel) {
    return UnitAt(rgb, kSize, std::clamp(px, 0, kSize - 1), std::clamp(py, 0, kSize - 1), channel, 3);
  };
  double z = 0.0, sum = 0.0;
  for (int i = -k; i <= k; ++i)
    for (int j = -k; j <= k; ++j) {
      double colourDistance = 0.0;
      for (int ch = 0; ch < 3; ++ch) colourDistance += std::pow(at(x + i, y + j, ch) - at(x, y, ch), 2.0);
      const double w = Density(colourDistance, 0.1) / Density(0.0, 0.1) * Density(i * i, 10.0) * Density(j * j, 10.0);
      z += w;
      sum += w * at(x + i, y + j, c);
    }
  return sum / z;
}

// Noisy skin-like colour with a bright edge down the middle.
Bytes EdgeImage() {
  Bytes rgb = NoisyRgb(kSize, kSize, 150, 110, 90, 15);
  for (int y = 0; y < kSize; ++y)
    for (int x = kSize / 2; x < kSize; ++x)
      for (int c = 0; c < 3; ++c)
        rgb[(y * kSize + x) * 3 + c] = static_cast<uint8_t>(rgb[(y * kSize + x) * 3 + c] + 60);
  return rgb;
}

Bytes Smooth(float factor, const Bytes& pixels, int channels = 3) {
  ZemGPUImgBilateralFilter filter;
  filter.distanceNormalizationFactor = factor;
  return RenderImageThrough(filter, pixels, kSize, kSize, channels);
}

}  // namespace

TEST_F(Bilateral2D, AtTheDefaultFactorCopiesTheInputOpaque) {
  const Bytes rgb = PatternRgb(kSize, kSize, 4);
  const Bytes result = Smooth(8.0f, WithVaryingAlpha(rgb), 4);
  EXPECT_EQ(RgbaToRgbBytes(result), rgb);
  for (size_t i = 3; i < result.size(); i += 4) ASSERT_EQ(result[i], 255);
}

TEST_F(Bilateral2D, FollowsItsFormula) {
  const Bytes rgb = EdgeImage();
  const struct {
    float factor;
    int radius;
  } cases[] = {{30.0f, 2}, {100.0f, 9}};
  for (const auto& each : cases) {
    const Bytes result = Smooth(each.factor, rgb);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        for (int c = 0; c < 3; ++c)
          ASSERT_NEAR(ByteAt(result, kSize, x, y, c, 4), StoredByte(float(Smoothed(rgb, x, y, c, each.radius))), 1)
              << "factor " << each.factor << " " << PixelText(rgb, kSize, x, y, 3);
  }
}

// The square is held to the 19 x 19 the kernel array has room for, and a
// negative factor takes the centre tap alone.
TEST_F(Bilateral2D, FactorsOutsideTheRangeStayWithinTheKernel) {
  const Bytes rgb = EdgeImage();
  EXPECT_EQ(Smooth(150.0f, rgb), Smooth(100.0f, rgb));
  EXPECT_EQ(RgbaToRgbBytes(Smooth(-50.0f, rgb)), rgb);
}
