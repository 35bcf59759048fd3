#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "filters/ZemGPUImgCoolFilter.h"
#include "filters/ZemGPUImgCrayonFilter.h"
#include "filters/ZemGPUImgEmeraldFilter.h"
#include "filters/ZemGPUImgEvergreenFilter.h"
#include "filters/ZemGPUImgHealthyFilter.h"
#include "filters/ZemGPUImgNostalgiaFilter.h"
#include "gpuimg/PngLoader.h"
#include "sdk/SdkGlobals.h"
#include "tests/filters/ColourCurveTables.h"
#include "tests/filters/FilterTestHelpers.h"

using namespace testgl;
using namespace filtertest;
using colourcurves::Entries;

namespace {

class ColourFilters : public GLTest {
 protected:
  void SetUp() override { g_resForShaderDirectory = QMZ_RES_FOR_SHADER_DIR; }
};

using Rgb = std::array<float, 3>;

// Mesa's software renderer filters 8-bit textures in 8-bit steps: weights
// of 1/256 and results of 1/255. The formulas sample the same way, so that
// chains of steep curves stay within a level or two.
float Weight(float fraction) { return std::round(fraction * 256.0f) / 256.0f; }

// An 8-bit RGB image as the filters' input texture holds it.
struct Image {
  int width = 0, height = 0;
  Bytes rgb;
  Rgb At(int x, int y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    return {UnitAt(rgb, width, x, y, 0, 3), UnitAt(rgb, width, x, y, 1, 3), UnitAt(rgb, width, x, y, 2, 3)};
  }
  // GL's linear sample at texture coordinates (s, t), edges clamped.
  Rgb Sample(float s, float t) const {
    const float px = s * static_cast<float>(width) - 0.5f, py = t * static_cast<float>(height) - 0.5f;
    const int x0 = static_cast<int>(std::floor(px)), y0 = static_cast<int>(std::floor(py));
    const float fx = Weight(px - static_cast<float>(x0)), fy = Weight(py - static_cast<float>(y0));
    Rgb out{};
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx) {
        const Rgb c = At(x0 + dx, y0 + dy);
        const float weight = (dx ? fx : 1.0f - fx) * (dy ? fy : 1.0f - fy);
        for (int k = 0; k < 3; ++k) out[k] += weight * c[k];
      }
    for (float& v : out) v = std::round(v * 255.0f) / 255.0f;
    return out;
  }
  // Texture coordinates of the centre of pixel (x, y).
  float S(int x) const { return (static_cast<float>(x) + 0.5f) / static_cast<float>(width); }
  float T(int y) const { return (static_cast<float>(y) + 0.5f) / static_cast<float>(height); }
};

// A curve texture's channel sampled at v: entries interpolated at 256 v - 0.5.
float Curve(const Entries& e, float v) {
  const float position = v * 256.0f - 0.5f;
  const int low = static_cast<int>(std::floor(position));
  const float f = position - static_cast<float>(low);
  const int i0 = std::clamp(low, 0, 255), i1 = std::clamp(low + 1, 0, 255);
  const float w = Weight(f);
  return std::round(static_cast<float>(e[i0]) * (1.0f - w) + static_cast<float>(e[i1]) * w) / 255.0f;
}

Rgb Curves(const Entries& r, const Entries& g, const Entries& b, const Rgb& c) {
  return {Curve(r, c[0]), Curve(g, c[1]), Curve(b, c[2])};
}
Rgb Curves(const Entries& all, const Rgb& c) { return Curves(all, all, all, c); }

Rgb Clamped(Rgb c) {
  for (float& v : c) v = std::clamp(v, 0.0f, 1.0f);
  return c;
}

// Hue, saturation and value, hue as a fraction of a turn.
Rgb ToHsv(const Rgb& c) {
  const float maxC = std::max({c[0], c[1], c[2]}), minC = std::min({c[0], c[1], c[2]});
  const float d = maxC - minC;
  float h = 0.0f;
  if (d > 0.0f) {
    if (maxC == c[0])
      h = (c[1] - c[2]) / (6.0f * d);
    else if (maxC == c[1])
      h = 1.0f / 3.0f + (c[2] - c[0]) / (6.0f * d);
    else
      h = 2.0f / 3.0f + (c[0] - c[1]) / (6.0f * d);
  }
  if (h < 0.0f) h += 1.0f;
  return {h, maxC > 0.0f ? d / maxC : 0.0f, maxC};
}

Rgb FromHsv(float h, float s, float v) {
  const float offsets[3] = {1.0f, 2.0f / 3.0f, 1.0f / 3.0f};
  Rgb out{};
  for (int k = 0; k < 3; ++k) {
    const float x = h + offsets[k];
    const float p = std::fabs((x - std::floor(x)) * 6.0f - 3.0f);
    out[k] = v * ((1.0f - s) + s * std::clamp(p - 1.0f, 0.0f, 1.0f));
  }
  return out;
}

// ---- The formulas, on the input image at pixel (x, y). ----

// Near the edge of a hue band where the rule jumps, the GPU's hue and ours
// may fall on different sides: the uncertain sides move the edges this much.
constexpr float kBandMargin = 0.003f;

Rgb CoolAt(const Image& in, int x, int y, int) {
  using namespace colourcurves;
  const Rgb o = in.At(x, y);
  Rgb t = Curves(kCoolSecond, Curves(kCoolRed, kCoolGreen, kCoolBlue, o));
  for (int k = 0; k < 3; ++k) t[k] = t[k] * 1.25f - 0.12549f;
  for (int k = 0; k < 3; ++k) t[k] = (o[k] - t[k]) * 0.549f + t[k];
  return t;
}

// mask: the mask image stretched over the frame. Everything before the tone
// curves.
Rgb HealthyBlendAt(const Image& in, const Image& mask, int x, int y, int side) {
  Rgb hsv = ToHsv(in.At(x, y));
  const float h = hsv[0], band = h + side * kBandMargin, sF = 0.06f;
  float& s = hsv[1];
  if (band >= 0.125f && band <= 0.208f)
    s -= s * sF;
  else if (band >= 0.208f && band < 0.292f)
    s -= s * sF * (std::fabs(h - 0.208f) / 0.0833f);
  else if (band > 0.042f && band <= 0.125f)
    s -= s * sF * (std::fabs(h - 0.125f) / 0.0833f);
  Rgb c = FromHsv(hsv[0], hsv[1], hsv[2]);
  const Rgb t0 = mask.Sample(in.S(x), in.T(y));
  const float orange[3] = {1.0f, 0.61176f, 0.25098f};
  for (int k = 0; k < 3; ++k) {
    float v = c[k];
    v += (1.0f - (1.0f - v) * (1.0f - v) - v) * 0.275f;
    const float overlay = v < 0.5f ? 2.0f * v * orange[k] : 1.0f - 2.0f * (1.0f - v) * (1.0f - orange[k]);
    v += (overlay - v) * 0.04f;
    v += (v * t0[k] * 1.01f - v) * 0.262f;
    c[k] = v;
  }
  return c;
}

Rgb HealthyAt(const Image& in, const Image& mask, int x, int y, int side) {
  using namespace colourcurves;
  return Curves(kHealthySecond, Curves(kHealthyFirst, HealthyBlendAt(in, mask, x, y, side)));
}

// Black over the whole neighbourhood in one channel leaves that channel 0.
Rgb CrayonAt(const Image& in, int x, int y, int) {
  const Rgb o = in.At(x, y);
  Rgb m{};
  for (int i = -2; i <= 2; ++i)
    for (int j = -2; j <= 2; ++j) {
      const Rgb c = in.At(x + 2 * i, y + 2 * j);
      for (int k = 0; k < 3; ++k) m[k] = std::max(m[k], c[k]);
    }
  Rgb t{};
  for (int k = 0; k < 3; ++k) t[k] = m[k] > 0.0f ? o[k] / m[k] : 0.0f;
  const float gray = 0.299f * t[0] + 0.587f * t[1] + 0.114f * t[2];
  const float alpha = std::min(gray, 0.223529f) / 0.223529f;
  for (int k = 0; k < 3; ++k) t[k] = t[k] * alpha + (1.0f - alpha) * o[k];
  const float i = 0.596f * t[0] - 0.275f * t[1] - 0.321f * t[2];
  const float q = 0.212f * t[0] - 0.523f * t[1] + 0.311f * t[2];
  const float luma = std::clamp(gray * gray, 0.0f, 1.0f);
  // The inverse of the YIQ matrix above.
  return {luma + 0.9556881f * i + 0.6198581f * q, luma - 0.2715818f * i - 0.6468738f * q,
          luma - 1.1081773f * i + 1.7050646f * q};
}

// Everything before the master curves.
Rgb EmeraldHsvAt(const Image& in, int x, int y, int side) {
  using namespace colourcurves;
  Rgb hsv = Clamped(ToHsv(Curves(kEmeraldRedInput, kEmeraldGreenInput, kEmeraldBlueInput, in.At(x, y))));
  float h = hsv[0], s = hsv[1] * 1.5f;
  const float band = h + side * kBandMargin;
  if (band >= 0.625f && band <= 0.708f) {
    h -= h * 0.08f;
    s += s * 0.15f;
  } else if ((band >= 0.542f && band < 0.625f) || (band > 0.708f && band <= 0.792f)) {
    const float k = std::fabs(h - (band < 0.625f ? 0.542f : 0.792f)) / 0.0833f;
    h += h * 0.08f * k;
    s += s * 0.15f * k;
  }
  return Clamped(FromHsv(h, s, hsv[2]));
}

Rgb EmeraldAt(const Image& in, int x, int y, int side) {
  using namespace colourcurves;
  return Curves(kEmeraldSecondMaster, Curves(kEmeraldFirstMaster, EmeraldHsvAt(in, x, y, side)));
}

// Everything before the curves.
Rgb EvergreenHsvAt(const Image& in, int x, int y, int side) {
  using namespace colourcurves;
  Rgb hsv = Clamped(ToHsv(in.At(x, y)));
  const float h = hsv[0], band = h + side * kBandMargin;
  float s = hsv[1] * 1.3f;
  if (band >= 0.292f && band <= 0.375f)
    s += s * 0.5f;
  else if (band >= 0.208f && band < 0.292f)
    s += s * 0.5f * (std::fabs(h - 0.208f) / 0.0833f);
  else if (band > 0.375f && band <= 0.458f)
    s += s * 0.5f * (std::fabs(h - 0.458f) / 0.0833f);
  return Clamped(FromHsv(h, s, hsv[2]));
}

Rgb EvergreenAt(const Image& in, int x, int y, int side) {
  using namespace colourcurves;
  const Rgb c = Curves(kEvergreenMaster, EvergreenHsvAt(in, x, y, side));
  return {Curve(kEvergreenRed, c[0]), c[1], Curve(kEvergreenBlue, c[2])};
}

// The blur is taken half a level either way on the uncertain sides: the
// curves after it are steep enough to turn that into three levels. Everything
// before the overlay of black.
Rgb NostalgiaGlowAt(const Image& in, int x, int y, int side) {
  using namespace colourcurves;
  const float s = in.S(x), t = in.T(y);
  const float dx = 1.0f / static_cast<float>(in.width), dy = 1.0f / static_cast<float>(in.height);
  const Rgb c = in.At(x, y);
  const struct {
    float step, weight;
  } taps[] = {{0.0f, 0.2270270270f},
              {-1.3846153846f, 0.3162162162f},
              {1.3846153846f, 0.3162162162f},
              {-3.2307692308f, 0.0702702703f},
              {3.2307692308f, 0.0702702703f}};
  Rgb blur{};
  for (const auto& tap : taps) {
    const Rgb sample = in.Sample(s + tap.step * dx, t + tap.step * dy);
    for (int k = 0; k < 3; ++k) blur[k] += sample[k] * tap.weight;
  }
  for (float& b : blur) b += side * 0.5f / 255.0f;
  Rgb v{};
  for (int k = 0; k < 3; ++k) {
    const float screen = std::clamp(1.0f - (1.0f - c[k]) * (1.0f - blur[k]), 0.0f, 1.0f);
    v[k] = std::clamp((screen - c[k]) * 0.7f + c[k], 0.0f, 1.0f);
  }
  return v;
}

Rgb NostalgiaAt(const Image& in, int x, int y, int side) {
  using namespace colourcurves;
  Rgb v = NostalgiaGlowAt(in, x, y, side);
  for (float& glow : v) {
    const float u = glow < 0.5f ? 0.0f : 1.0f - (1.0f - glow) * 2.0f;
    glow = std::clamp((u - glow) * 0.3f + glow, 0.0f, 1.0f);
  }
  v = Curves(kNostalgiaRedInput, kNostalgiaGreenInput, kNostalgiaBlueInput, v);
  v = Curves(kNostalgiaSecondMaster, Curves(kNostalgiaFirstMaster, v));
  v = Curves(kNostalgiaRedTint, kNostalgiaGreenTint, kNostalgiaBlueTint, v);
  return Curves(kNostalgiaLastMaster, v);
}

// ---- Test patterns. ----

constexpr int kSize = 24;

// Fully saturated and paler colours at hues on and around every band edge of
// the filters, greys, black and white, then a spread of mixed colours.
Image ColourRamp() {
  Image image{kSize, kSize, PatternRgb(kSize, kSize, 7)};
  const float hues[] = {0.0f,   0.03f, 0.042f, 0.06f, 0.1f,   0.125f, 0.15f,  0.19f,  0.208f,
                        0.23f,  0.27f, 0.292f, 0.33f, 0.375f, 0.4f,   0.44f,  0.458f, 0.5f,
                        0.542f, 0.58f, 0.625f, 0.66f, 0.708f, 0.75f,  0.792f, 0.85f,  0.95f};
  std::vector<Rgb> colours;
  for (float h : hues)
    for (float s : {1.0f, 0.55f})
      for (float v : {1.0f, 0.6f}) colours.push_back(FromHsv(h, s, v));
  for (int g = 0; g <= 255; g += 15) colours.push_back({g / 255.0f, g / 255.0f, g / 255.0f});
  for (size_t i = 0; i < colours.size(); ++i)
    for (int k = 0; k < 3; ++k) image.rgb[i * 3 + k] = static_cast<uint8_t>(StoredByte(colours[i][k]));
  return image;
}

// Gradients across the whole range with noise on top: every blur tap differs
// from the centre, but by little, so that sampling between texels stays
// within 8-bit steps.
Image NoisyGradient() {
  Image image{kSize, kSize, Bytes(kSize * kSize * 3)};
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const int base[3] = {10 + 235 * x / (kSize - 1), 10 + 235 * y / (kSize - 1),
                           245 - 235 * (x + y) / (2 * kSize - 2)};
      for (int k = 0; k < 3; ++k)
        image.rgb[(y * kSize + x) * 3 + k] = static_cast<uint8_t>(std::clamp(base[k] + Noise(x, y, k, 12), 0, 255));
    }
  return image;
}

Image LoadedImage(const std::string& path) {
  ZemImgUtil::Mat mat;
  LoadPngToMat(&mat, path);
  Image image{mat.cols, mat.rows, Bytes(mat.data, mat.data + mat.dataSize)};
  return image;
}

// A formula of a filter on the input at pixel (x, y). Where the GPU's
// rounding may tip the result, the formula also answers for the two extremes
// of that uncertainty, side -1 and +1 (side 0 is the exact formula).
// One filter of each kind, made anew for a test.
struct ColourFilterSet {
  ZemGPUImgCoolFilter cool;
  ZemGPUImgHealthyFilter healthy;
  ZemGPUImgEmeraldFilter emerald;
  ZemGPUImgEvergreenFilter evergreen;
  ZemGPUImgNostalgiaFilter nostalgia;
  ZemGPUImgCrayonFilter crayon;
};

using Formula = std::function<Rgb(const Image&, int x, int y, int side)>;

// Every channel must lie within tolerance of the range the three sides span;
// reports the worst pixel.
// Only pixels first + k step along each axis are checked.
void ExpectFollowsFormula(ZemGPUImgBaseFilter& filter, const Image& in, const Formula& formula, int tolerance,
                          const std::string& name, int first = 0, int step = 1) {
  const Bytes out = RenderImageThrough(filter, in.rgb, in.width, in.height);
  int worst = 0;
  std::string where;
  for (int y = first; y < in.height; y += step)
    for (int x = first; x < in.width; x += step) {
      const Rgb sides[3] = {formula(in, x, y, -1), formula(in, x, y, 0), formula(in, x, y, 1)};
      for (int k = 0; k < 3; ++k) {
        const int low = std::min({StoredByte(sides[0][k]), StoredByte(sides[1][k]), StoredByte(sides[2][k])});
        const int high = std::max({StoredByte(sides[0][k]), StoredByte(sides[1][k]), StoredByte(sides[2][k])});
        const int got = ByteAt(out, in.width, x, y, k, 4);
        const int outside = std::max(low - got, got - high);
        if (outside > worst) {
          worst = outside;
          where = PixelText(in.rgb, in.width, x, y, 3) + ", channel " + std::to_string(k) + " gives " +
                  std::to_string(got) + ", expected " + std::to_string(low) + " to " + std::to_string(high);
        }
      }
    }
  EXPECT_LE(worst, tolerance) << name << ": " << where;
}

}  // namespace

namespace {

// A stated curve read at v by a linear lookup, without GL's 8-bit steps.
double ExactCurve(const Entries& e, double v) {
  const double position = std::clamp(v * 256.0 - 0.5, 0.0, 255.0);
  const int low = std::min(static_cast<int>(position), 254);
  const double f = position - low;
  return (e[low] * (1.0 - f) + e[low + 1] * f) / 255.0;
}

using Chain = std::function<double(double)>;

Chain Through(std::vector<const Entries*> curves) {
  return [curves](double v) {
    for (const Entries* curve : curves) v = ExactCurve(*curve, v);
    return v;
  };
}

// Entry i of n folded entries: the chain at i / (n - 1), clamped and rounded
// to a level.
int FoldedEntry(const Chain& chain, int i, int n) {
  return static_cast<int>(std::lround(std::clamp(chain(i / (n - 1.0)), 0.0, 1.0) * 255.0));
}

Chain CoolChannel(const Entries& own) {
  return [&own](double x) {
    const double t = ExactCurve(colourcurves::kCoolSecond, ExactCurve(own, x)) * 1.25 - 0.12549;
    return (x - t) * 0.549 + t;
  };
}

Chain NostalgiaChannel(const Entries& input, const Entries& tint) {
  using namespace colourcurves;
  return [&input, &tint](double x) {
    const double u = x < 0.5 ? 0.0 : 1.0 - (1.0 - x) * 2.0;
    x = std::clamp((u - x) * 0.3 + x, 0.0, 1.0);
    return Through({&input, &kNostalgiaFirstMaster, &kNostalgiaSecondMaster, &tint, &kNostalgiaLastMaster})(x);
  };
}

}  // namespace

// A curve texture's texels: a single row is a 1-D texture.
Bytes ReadCurveTexture(GLuint texture, int width, int rows) {
  if (rows > 1) return ReadTextureRgba(texture, width, rows);
  Bytes texels(static_cast<size_t>(width) * 4);
  glBindTexture(GL_TEXTURE_1D, texture);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_1D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  glBindTexture(GL_TEXTURE_1D, 0);
  return texels;
}

// Every entry of every curve texture, read back from GL: a stated curve as
// stated, a folded chain of curves as the chain gives it at each level.
TEST_F(ColourFilters, CurveTexturesHoldTheStatedCurves) {
  ColourFilterSet f;
  using namespace colourcurves;
  struct Channel {
    int row, channel;
    Chain chain;
  };
  struct Case {
    const char* name;
    ZemGPUImgBaseFilter* filter;
    const GLuint* texture;
    int rows, width;
    std::vector<Channel> channels;
  };
  const Chain emeraldMasters = Through({&kEmeraldFirstMaster, &kEmeraldSecondMaster});
  const Chain healthyCurves = Through({&kHealthyFirst, &kHealthySecond});
  const Case cases[] = {
      {"cool",
       &f.cool,
       &f.cool.curveTexture,
       1, 256,
       {{0, 0, CoolChannel(kCoolRed)}, {0, 1, CoolChannel(kCoolGreen)}, {0, 2, CoolChannel(kCoolBlue)}}},
      {"healthy",
       &f.healthy,
       &f.healthy.curveTexture,
       1, 256,
       {{0, 0, healthyCurves}, {0, 1, healthyCurves}, {0, 2, healthyCurves}}},
      {"emerald curve",
       &f.emerald,
       &f.emerald.curveTexture,
       1, 256,
       {{0, 0, Through({&kEmeraldRedInput})},
        {0, 1, Through({&kEmeraldGreenInput})},
        {0, 2, Through({&kEmeraldBlueInput})}}},
      {"emerald curve2",
       &f.emerald,
       &f.emerald.curve2Texture,
       1, 256,
       {{0, 0, emeraldMasters}, {0, 1, emeraldMasters}, {0, 2, emeraldMasters}}},
      {"evergreen",
       &f.evergreen,
       &f.evergreen.curveTexture,
       1, 256,
       {{0, 0, Through({&kEvergreenMaster, &kEvergreenRed})},
        {0, 1, Through({&kEvergreenMaster})},
        {0, 2, Through({&kEvergreenMaster, &kEvergreenBlue})}}},
      {"nostalgia",
       &f.nostalgia,
       &f.nostalgia.curveTexture,
       1, 1024,
       {{0, 0, NostalgiaChannel(kNostalgiaRedInput, kNostalgiaRedTint)},
        {0, 1, NostalgiaChannel(kNostalgiaGreenInput, kNostalgiaGreenTint)},
        {0, 2, NostalgiaChannel(kNostalgiaBlueInput, kNostalgiaBlueTint)}}},
  };
  const Bytes frame = PatternRgb(4, 4);
  for (const Case& c : cases) {
    RenderImageThrough(*c.filter, frame, 4, 4);
    ASSERT_NE(*c.texture, 0u) << c.name;
    const Bytes texels = ReadCurveTexture(*c.texture, c.width, c.rows);
    for (const Channel& channel : c.channels)
      for (int i = 0; i < c.width; ++i)
        ASSERT_EQ(texels[(channel.row * c.width + i) * 4 + channel.channel], FoldedEntry(channel.chain, i, c.width))
            << c.name << " row " << channel.row << " channel " << channel.channel << " entry " << i;
  }
}

namespace {

// Every 8th level of red, green and blue and 255, each colour a flat block
// large enough that the blur of nostalgia reads only that colour at the
// block's centre.
constexpr int kBlock = 9;
Image LevelGrid() {
  std::vector<int> levels;
  for (int level = 0; level < 256; level += 8) levels.push_back(level);
  levels.push_back(255);
  const int count = static_cast<int>(levels.size()), colours = count * count * count, across = 128;
  const int down = (colours + across - 1) / across;
  Image image{across * kBlock, down * kBlock, Bytes(static_cast<size_t>(across * down) * kBlock * kBlock * 3)};
  for (int n = 0; n < colours; ++n) {
    const int rgb[3] = {levels[n % count], levels[n / count % count], levels[n / (count * count)]};
    for (int y = 0; y < kBlock; ++y)
      for (int x = 0; x < kBlock; ++x)
        for (int k = 0; k < 3; ++k)
          image.rgb[((n / across * kBlock + y) * image.width + n % across * kBlock + x) * 3 + k] =
              static_cast<uint8_t>(rgb[k]);
  }
  return image;
}

using Chains = std::array<Chain, 3>;

// The steps a filter takes before its folded curves, then those curves
// exactly, as one formula.
Formula ThenExactly(const Formula& before, const Chains& chains) {
  return [before, chains](const Image& in, int x, int y, int side) {
    const Rgb v = before(in, x, y, side);
    return Rgb{static_cast<float>(chains[0](v[0])), static_cast<float>(chains[1](v[1])),
               static_cast<float>(chains[2](v[2]))};
  };
}

}  // namespace

// Curves folded into one lookup per channel follow the chain of steps they
// replace within a level, over a grid of levels and over a photo.
TEST_F(ColourFilters, FoldedCurvesFollowTheStepsTheyReplaceWithinALevel) {
  ColourFilterSet f;
  using namespace colourcurves;
  const Image grid = LevelGrid(), photo = LoadedImage(QMZ_EXAMPLE_PHOTO);
  const Image mask = LoadedImage(std::string(QMZ_RES_FOR_SHADER_DIR) + "/healthy_mask_1.png");
  ASSERT_GT(photo.width, 0);
  ASSERT_GT(mask.width, 0);
  const Chain healthyCurves = Through({&kHealthyFirst, &kHealthySecond});
  const Chain emeraldMasters = Through({&kEmeraldFirstMaster, &kEmeraldSecondMaster});
  const Formula input = [](const Image& in, int x, int y, int) { return in.At(x, y); };
  const struct {
    const char* name;
    ZemGPUImgBaseFilter* filter;
    Formula formula;
  } cases[] = {
      {"cool", &f.cool, ThenExactly(input, {CoolChannel(kCoolRed), CoolChannel(kCoolGreen), CoolChannel(kCoolBlue)})},
      {"healthy", &f.healthy,
       ThenExactly([&](const Image& in, int x, int y, int side) { return HealthyBlendAt(in, mask, x, y, side); },
                   {healthyCurves, healthyCurves, healthyCurves})},
      {"emerald", &f.emerald, ThenExactly(EmeraldHsvAt, {emeraldMasters, emeraldMasters, emeraldMasters})},
      {"evergreen", &f.evergreen,
       ThenExactly(EvergreenHsvAt, {Through({&kEvergreenMaster, &kEvergreenRed}), Through({&kEvergreenMaster}),
                                    Through({&kEvergreenMaster, &kEvergreenBlue})})},
      {"nostalgia", &f.nostalgia,
       ThenExactly(NostalgiaGlowAt, {NostalgiaChannel(kNostalgiaRedInput, kNostalgiaRedTint),
                                     NostalgiaChannel(kNostalgiaGreenInput, kNostalgiaGreenTint),
                                     NostalgiaChannel(kNostalgiaBlueInput, kNostalgiaBlueTint)})},
  };
  for (const auto& c : cases) {
    ExpectFollowsFormula(*c.filter, grid, c.formula, 1, std::string(c.name) + " on the grid", kBlock / 2, kBlock);
    ExpectFollowsFormula(*c.filter, photo, c.formula, 1, std::string(c.name) + " on the photo");
  }
}

TEST_F(ColourFilters, EachFilterFollowsItsFormula) {
  ColourFilterSet f;
  const Image ramp = ColourRamp(), gradient = NoisyGradient();
  const Image mask = LoadedImage(std::string(QMZ_RES_FOR_SHADER_DIR) + "/healthy_mask_1.png");
  ASSERT_GT(mask.width, 0);
  const struct {
    const char* name;
    ZemGPUImgBaseFilter* filter;
    Formula formula;
    int tolerance;
  } cases[] = {
      {"cool", &f.cool, CoolAt, 2},
      {"healthy", &f.healthy, [&](const Image& in, int x, int y, int side) { return HealthyAt(in, mask, x, y, side); },
       2},
      {"emerald", &f.emerald, EmeraldAt, 2},
      {"evergreen", &f.evergreen, EvergreenAt, 2},
      // One level more: the filter no longer rounds to a level between its
      // fifteen curve lookups, which the formula still does.
      {"nostalgia", &f.nostalgia, NostalgiaAt, 3},
      {"crayon", &f.crayon, CrayonAt, 2},
  };
  for (const auto& c : cases)
    for (const Image* input : {&ramp, &gradient})
      ExpectFollowsFormula(*c.filter, *input, c.formula, c.tolerance, c.name);
}

namespace {

// The 2-D or 1-D texture bound on unit, whichever is not 0.
GLint BoundOnUnit(int unit) {
  GLint bound2d = -1, bound1d = -1;
  glActiveTexture(GL_TEXTURE0 + unit);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound2d);
  glGetIntegerv(GL_TEXTURE_BINDING_1D, &bound1d);
  glActiveTexture(GL_TEXTURE0);
  return bound2d ? bound2d : bound1d;
}

}  // namespace

// What every colour filter shares: units 3 and 4 left empty with unit 0
// active, the release of every GL object it made and the same pixels after
// rebuilding them, and red and blue exchanged in the other channel order.
TEST_F(ColourFilters, LeaveNoTextureBoundReleaseEverythingAndSwapChannelsOnRequest) {
  ColourFilterSet f;
  const struct {
    const char* name;
    ZemGPUImgBaseFilter* filter;
    std::vector<const GLuint*> textures;
  } cases[] = {
      {"cool", &f.cool, {&f.cool.curveTexture}},
      {"healthy", &f.healthy, {&f.healthy.curveTexture, &f.healthy.maskTexture}},
      {"emerald", &f.emerald, {&f.emerald.curveTexture, &f.emerald.curve2Texture}},
      {"evergreen", &f.evergreen, {&f.evergreen.curveTexture}},
      {"nostalgia", &f.nostalgia, {&f.nostalgia.curveTexture}},
      {"crayon", &f.crayon, {}},
  };
  const Image in = NoisyGradient();
  const GLuint input = UploadRgb(in.rgb, in.width, in.height);
  for (const auto& c : cases) {
    // The swapped draw below leaves the previous filter's textures bound.
    for (int unit : {3, 4})
      for (GLenum target : {GL_TEXTURE_1D, GL_TEXTURE_2D}) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(target, 0);
      }
    glActiveTexture(GL_TEXTURE0);
    const Bytes first = RenderFilterRgba(*c.filter, input, in.width, in.height);
    EXPECT_EQ(BoundOnUnit(3), 0) << c.name;
    EXPECT_EQ(BoundOnUnit(4), 0) << c.name;
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0) << c.name;

    c.filter->ReleaseGLResources();
    EXPECT_EQ(c.filter->program, 0u) << c.name;
    EXPECT_EQ(c.filter->frameBuffer.colorTexture, 0u) << c.name;
    for (const GLuint* texture : c.textures) EXPECT_EQ(*texture, 0u) << c.name;
    EXPECT_EQ(RenderFilterRgba(*c.filter, input, in.width, in.height), first) << c.name;
    for (const GLuint* texture : c.textures) EXPECT_NE(*texture, 0u) << c.name;

    const Bytes swapped = DrawAfterSetShaderParams(*c.filter, input, in.width, in.height, false);
    for (size_t i = 0; i < first.size(); i += 4) {
      ASSERT_EQ(swapped[i], first[i + 2]) << c.name << " pixel " << i / 4;
      ASSERT_EQ(swapped[i + 2], first[i]) << c.name << " pixel " << i / 4;
    }
  }
  glDeleteTextures(1, &input);
}

// Values the filters are known by, on flat frames.
TEST_F(ColourFilters, FlatFramesGiveTheKnownColours) {
  ColourFilterSet f;
  const struct {
    const char* name;
    ZemGPUImgBaseFilter* filter;
    std::array<uint8_t, 3> in;
    std::vector<int> out;
    int tolerance;
  } cases[] = {
      {"cool black", &f.cool, {0, 0, 0}, {0, 0, 0}, 0},
      {"cool white", &f.cool, {255, 255, 255}, {255, 255, 255}, 0},
      {"emerald mid grey", &f.emerald, {128, 128, 128}, {158, 158, 158}, 1},
      {"evergreen mid grey", &f.evergreen, {128, 128, 128}, {148, 151, 148}, 1},
      {"nostalgia black", &f.nostalgia, {0, 0, 0}, {51, 51, 51}, 0},
      {"nostalgia white", &f.nostalgia, {255, 255, 255}, {238, 241, 236}, 1},
      {"crayon flat colour", &f.crayon, {200, 120, 60}, {255, 255, 255}, 1},
  };
  constexpr int kFlat = 8;
  for (const auto& c : cases) {
    const Bytes out = RenderImageThrough(*c.filter, FlatRgb(kFlat, kFlat, c.in[0], c.in[1], c.in[2]), kFlat, kFlat);
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(PixelAt(out, kFlat, 3, 4, 4)[k], c.out[k], c.tolerance) << c.name << " " << k;
  }
}

namespace {

std::string MaskFolder(const std::string& name) {
  const std::string folder = ::testing::TempDir() + "qmz_mask_" + std::to_string(::getpid()) + "_" + name;
  ::mkdir(folder.c_str(), 0755);
  return folder;
}

// Writes healthy_mask_1.png into a folder of its own through libpng's simple
// writer; format is one of libpng's PNG_FORMAT_* values.
std::string FolderWithMask(const std::string& name, int width, int height, png_uint_32 format, const Bytes& pixels) {
  const std::string folder = MaskFolder(name);
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  EXPECT_NE(png_image_write_to_file(&image, (folder + "/healthy_mask_1.png").c_str(), 0, pixels.data(), 0, nullptr), 0);
  return folder;
}

class HealthyMask : public ColourFilters {};

// The filter's result on the colour ramp with the mask of a folder, and
// what stderr got meanwhile.
Bytes RenderHealthy(ZemGPUImgHealthyFilter& filter, const std::string& folder, std::string* printed = nullptr) {
  g_resForShaderDirectory = folder;
  const Image ramp = ColourRamp();
  Bytes out;
  const std::string messages =
      CaptureStderr([&] { out = RenderImageThrough(filter, ramp.rgb, ramp.width, ramp.height); });
  if (printed) *printed = messages;
  return out;
}

}  // namespace

// Without a mask image the frame passes unchanged; the file is looked for
// once, and again only after a release.
TEST_F(HealthyMask, MissingOrUnreadableMaskPassesTheFrameThroughAndIsTriedAgainAfterARelease) {
  const std::string notAPng = MaskFolder("text");
  std::ofstream(notAPng + "/healthy_mask_1.png") << "not a picture\n";
  const std::string missing = "/nonexistent-qmz-folder";
  const struct {
    std::string folder, message;
  } cases[] = {
      {missing, "error: couldn't open \"" + missing + "/healthy_mask_1.png\"!\n"},
      {notAPng, "error: \"" + notAPng + "/healthy_mask_1.png\" is not a valid PNG image!\n"},
  };
  const Image ramp = ColourRamp();
  for (const auto& c : cases) {
    ZemGPUImgHealthyFilter filter;
    std::string printed;
    for (int frame = 0; frame < 2; ++frame) {
      const Bytes out = RenderHealthy(filter, c.folder, &printed);
      EXPECT_EQ(printed, frame == 0 ? c.message : "") << c.folder << " frame " << frame;
      EXPECT_EQ(filter.maskTexture, 0u);
      EXPECT_EQ(MaxRgbDifference(out, ramp.rgb, 3), 0) << c.folder;
      EXPECT_EQ(BoundOnUnit(4), 0);
    }
    filter.ReleaseGLResources();
    RenderHealthy(filter, c.folder, &printed);
    EXPECT_EQ(printed, c.message) << "after a release";

    // A mask found after a release is used.
    RenderHealthy(filter, QMZ_RES_FOR_SHADER_DIR);
    filter.ReleaseGLResources();
    EXPECT_GT(MaxRgbDifference(RenderHealthy(filter, QMZ_RES_FOR_SHADER_DIR), ramp.rgb, 3), 10);
  }
}

// A mask of another size is stretched over the frame; grey and RGBA files
// darken as the RGB file of the same values does.
TEST_F(HealthyMask, MasksOfAnySizeAndColourTypeDarkenByTheirGreyValues) {
  const Bytes rgb = {0, 0, 0, 255, 255, 255, 90, 90, 90, 200, 200, 200, 30, 30, 30, 255, 255, 255};
  const Bytes grey = {0, 255, 90, 200, 30, 255};
  const Bytes rgba = {0,   0,   0,   10,  255, 255, 255, 0,  90,  90,  90,  128,
                      200, 200, 200, 255, 30,  30,  30,  77, 255, 255, 255, 3};
  const std::string rgbFolder = FolderWithMask("rgb", 3, 2, PNG_FORMAT_RGB, rgb);
  ZemGPUImgHealthyFilter filter;
  const Bytes withRgbMask = RenderHealthy(filter, rgbFolder);
  ASSERT_NE(filter.maskTexture, 0u);

  const Image ramp = ColourRamp();
  const Image mask{3, 2, rgb};
  ExpectFollowsFormula(
      filter, ramp, [&](const Image& in, int x, int y, int side) { return HealthyAt(in, mask, x, y, side); }, 2,
      "healthy, 3 x 2 mask");

  const struct {
    const char* name;
    png_uint_32 format;
    const Bytes& pixels;
  } others[] = {{"grey", PNG_FORMAT_GRAY, grey}, {"rgba", PNG_FORMAT_RGBA, rgba}};
  for (const auto& other : others) {
    ZemGPUImgHealthyFilter another;
    const Bytes out = RenderHealthy(another, FolderWithMask(other.name, 3, 2, other.format, other.pixels));
    EXPECT_EQ(out, withRgbMask) << other.name;
  }
}

// A changed exponent of crayon's brightness takes effect at the next draw,
// whole or fractional, and going back gives the first result again.
TEST_F(ColourFilters, CrayonFollowsAChangedStrength) {
  ZemGPUImgCrayonFilter crayon;
  const Image ramp = NoisyGradient();
  const Bytes square = RenderImageThrough(crayon, ramp.rgb, ramp.width, ramp.height);
  for (const float strength : {3.0f, 0.5f}) {
    crayon.strength = strength;
    const Bytes out = RenderImageThrough(crayon, ramp.rgb, ramp.width, ramp.height);
    EXPECT_NE(crayon.program, 0u) << strength;
    EXPECT_GT(MaxRgbDifference(out, square, 4), 10) << strength;
  }
  crayon.strength = 2.0f;
  EXPECT_EQ(RenderImageThrough(crayon, ramp.rgb, ramp.width, ramp.height), square);
}

namespace {

// An input as the frame road makes it: its texture repeats at the edges.
GLuint UploadRepeating(const Bytes& rgb, int width, int height) {
  const GLuint texture = UploadRgb(rgb, width, height);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glBindTexture(GL_TEXTURE_2D, 0);
  return texture;
}

}  // namespace

// A flat grey band along one edge of a repeating input, white along the
// opposite edge: the band's pixels next to the edge come out as a flat grey
// frame does, whichever edge it is.
TEST_F(ColourFilters, NeighbourhoodsStopAtTheFrameEdges) {
  ColourFilterSet f;
  constexpr int kSide = 32, kBand = 6, kChecked = 2;
  const Bytes grey = FlatRgb(kSide, kSide, 60, 60, 60);
  const struct {
    const char* name;
    bool alongRows;  // the band holds rows 0 to kBand - 1, else columns
  } edges[] = {{"first rows", true}, {"first columns", false}};
  const struct {
    const char* name;
    ZemGPUImgBaseFilter* filter;
  } filters[] = {{"crayon", &f.crayon}, {"nostalgia", &f.nostalgia}};
  for (const auto& c : filters) {
    ZemGPUImgBaseFilter* filter = c.filter;
    const Bytes flat = RenderImageThrough(*filter, grey, kSide, kSide);
    for (const auto& edge : edges) {
      Bytes rgb = FlatRgb(kSide, kSide, 255, 255, 255);
      for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
          if ((edge.alongRows ? y : x) < kBand)
            for (int k = 0; k < 3; ++k) rgb[(y * kSide + x) * 3 + k] = 60;
      const GLuint input = UploadRepeating(rgb, kSide, kSide);
      const Bytes out = RenderFilterRgba(*filter, input, kSide, kSide);
      glDeleteTextures(1, &input);
      for (int i = 0; i < kChecked; ++i)
        for (int along = 0; along < kSide; ++along) {
          const int x = edge.alongRows ? along : i, y = edge.alongRows ? i : along;
          ASSERT_EQ(PixelAt(out, kSide, x, y, 4), PixelAt(flat, kSide, x, y, 4))
              << c.name << ", band along the " << edge.name << ", pixel "
              << x << ", " << y;
        }
    }
  }
}
