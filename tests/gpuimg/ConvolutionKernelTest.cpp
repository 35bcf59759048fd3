#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gpuimg/ZemGPUImg3x3BoxFilter.h"
#include "gpuimg/ZemGPUImg3x3GaussFilter.h"
#include "gpuimg/ZemGPUImg3x3SharpenFilter.h"
#include "gpuimg/ZemGPUImg5x5BoxFilter.h"
#include "gpuimg/ZemGPUImg5x5GaussFilter.h"
#include "gpuimg/ZemGPUImg5x5SharpenFilter.h"
#include "tests/filters/FilterTestHelpers.h"

using namespace testgl;
using namespace filtertest;

namespace {

class ConvolutionKernel : public GLTest {};

constexpr int kSize = 16;
// Float sums of 8-bit samples, stored back to 8 bits.
constexpr int kTolerance = 1;

// A kernel as a square of weights, row 0 first.
struct Kernel {
  int size;
  std::vector<float> weights;
};

Kernel OuterProduct(const std::vector<float>& line) {
  Kernel kernel{static_cast<int>(line.size()), {}};
  for (float a : line)
    for (float b : line) kernel.weights.push_back(a * b);
  return kernel;
}

Kernel Scaled(int size, const std::vector<float>& weights, float divisor) {
  Kernel kernel{size, weights};
  for (float& w : kernel.weights) w /= divisor;
  return kernel;
}

Kernel Impulse(int size, int index) {
  Kernel kernel{size, std::vector<float>(static_cast<size_t>(size) * size, 0.0f)};
  kernel.weights[index] = 1.0f;
  return kernel;
}

// Vertical texel offset of kernel row r: the 3x3 family puts row 0 one texel
// up in t, the 5x5 family two texels down.
int RowOffset(int size, int r) { return size == 3 ? 1 - r : r - 2; }

// The convolution at pixel (x, y) of packed RGB rows, channel c (alpha 1).
float Convolved(const Kernel& kernel, const Bytes& rgb, int x, int y, int c) {
  const int half = kernel.size / 2;
  float sum = 0.0f;
  for (int r = 0; r < kernel.size; ++r)
    for (int col = 0; col < kernel.size; ++col) {
      const float w = kernel.weights[r * kernel.size + col];
      sum += w * (c == 3 ? 1.0f : UnitAt(rgb, kSize, x + col - half, y + RowOffset(kernel.size, r), c, 3));
    }
  return sum;
}

void ExpectConvolution(const Kernel& kernel, const Bytes& rgb, const Bytes& result, const std::string& name) {
  const int border = kernel.size / 2;
  for (int y = border; y < kSize - border; ++y)
    for (int x = border; x < kSize - border; ++x)
      for (int c = 0; c < 4; ++c)
        ASSERT_NEAR(ByteAt(result, kSize, x, y, c, 4), StoredByte(Convolved(kernel, rgb, x, y, c)), kTolerance)
            << name << " channel " << c << " " << PixelText(rgb, kSize, x, y, 3);
}

template <typename Filter>
Bytes Render(const Bytes& rgb) {
  Filter filter;
  return RenderImageThrough(filter, rgb, kSize, kSize);
}

const Kernel kSharpen3x3{3, {-1, -1, -1, -1, 9, -1, -1, -1, -1}};
const Kernel kGauss5x5 =
    Scaled(5, {1, 4, 7, 4, 1, 4, 16, 26, 16, 4, 7, 26, 41, 26, 7, 4, 16, 26, 16, 4, 1, 4, 7, 4, 1}, 273.0f);
const Kernel kSharpen5x5{5, {0, 0, 2, 0, 0, 0, 4, 0, 4, 0, 2, 0, -23, 0, 2, 0, 4, 0, 4, 0, 0, 0, 2, 0, 0}};

}  // namespace

TEST_F(ConvolutionKernel, EveryFilterMatchesACpuConvolutionAwayFromTheBorder) {
  const struct {
    const char* name;
    Bytes (*render)(const Bytes&);
    Kernel kernel;
  } cases[] = {
      {"3x3 template", Render<ZemGPUImg3x3TemplateFilter>, Impulse(3, 4)},
      {"3x3 box", Render<ZemGPUImg3x3BoxFilter>, Scaled(3, std::vector<float>(9, 1.0f), 9.0f)},
      {"3x3 Gauss", Render<ZemGPUImg3x3GaussFilter>, OuterProduct({0.25f, 0.5f, 0.25f})},
      {"3x3 sharpen", Render<ZemGPUImg3x3SharpenFilter>, kSharpen3x3},
      {"5x5 template", Render<ZemGPUImg5x5TemplateFilter>, Impulse(5, 12)},
      {"5x5 box", Render<ZemGPUImg5x5BoxFilter>, Scaled(5, std::vector<float>(25, 1.0f), 25.0f)},
      {"5x5 Gauss", Render<ZemGPUImg5x5GaussFilter>, kGauss5x5},
      {"5x5 sharpen", Render<ZemGPUImg5x5SharpenFilter>, kSharpen5x5},
  };
  // Gentle noise keeps the sharpen results mostly inside 0..255; the pattern
  // has neighbours of very different colours.
  for (const Bytes& rgb : {NoisyRgb(kSize, kSize, 120, 90, 160, 20), PatternRgb(kSize, kSize, 3)})
    for (const auto& each : cases) ExpectConvolution(each.kernel, rgb, each.render(rgb), each.name);
}

TEST_F(ConvolutionKernel, IdentityKernelsReproduceTheInputExactly) {
  const Bytes rgb = PatternRgb(kSize, kSize, 7);
  EXPECT_EQ(RgbaToRgbBytes(Render<ZemGPUImg3x3TemplateFilter>(rgb)), rgb);
  EXPECT_EQ(RgbaToRgbBytes(Render<ZemGPUImg5x5TemplateFilter>(rgb)), rgb);
}

// A caller's kernel in templateArray is used; ResetKernel puts the class's
// own back.
template <typename Filter>
void ExpectCallerKernelThenReset(int size, int index, const Bytes& rgb) {
  Filter filter;
  const Kernel impulse = Impulse(size, index);
  std::copy(impulse.weights.begin(), impulse.weights.end(), filter.templateArray);
  ExpectConvolution(impulse, rgb, RenderImageThrough(filter, rgb, kSize, kSize),
                    std::to_string(size) + "x" + std::to_string(size) + " impulse at " + std::to_string(index));
  filter.ResetKernel();
  EXPECT_EQ(RenderImageThrough(filter, rgb, kSize, kSize), Render<Filter>(rgb));
}

// One weight off the centre moves the image: this pins down which way each
// family lays its rows and columns.
TEST_F(ConvolutionKernel, AKernelSetByTheCallerIsAppliedAndResetKernelRestoresTheClassKernel) {
  const Bytes rgb = PatternRgb(kSize, kSize, 11);
  for (int index : {0, 2, 7}) ExpectCallerKernelThenReset<ZemGPUImg3x3GaussFilter>(3, index, rgb);
  for (int index : {0, 4, 17}) ExpectCallerKernelThenReset<ZemGPUImg5x5SharpenFilter>(5, index, rgb);
}
