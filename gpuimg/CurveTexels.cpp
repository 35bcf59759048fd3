#include "gpuimg/CurveTexels.h"

#include <algorithm>
#include <cmath>

#include "gpuimg/ZemGPUImgBaseFilter.h"

const char* const kFoldedCurveShaderFunctions = R"(
vec3 foldedCurves(sampler2D table, float n, vec3 x, float t)
{
    vec3 u = (x * (n - 1.0) + 0.5) / n;
    return vec3(texture2D(table, vec2(u.r, t)).r, texture2D(table, vec2(u.g, t)).g,
                texture2D(table, vec2(u.b, t)).b);
}
)";

ToneCurve ToneCurve::FromKnots(const CurveKnot* knots, int knotCount) {
  ToneCurve curve;
  ExpandKnotCurve(knots, knotCount, curve.entries_);
  return curve;
}

ToneCurve ToneCurve::FromHex(const char* hexDigits) {
  ToneCurve curve;
  ParseHexCurve(hexDigits, curve.entries_);
  return curve;
}

double ToneCurve::operator()(double v) const {
  const double position = std::clamp(v * 256.0 - 0.5, 0.0, 255.0);
  const int low = std::min(static_cast<int>(position), 254);
  const double f = position - low;
  return (entries_[low] * (1.0 - f) + entries_[low + 1] * f) / 255.0;
}

void ExpandKnotCurve(const CurveKnot* knots, int knotCount, unsigned char entries[256]) {
  for (int k = 0; k + 1 < knotCount; ++k) {
    const CurveKnot a = knots[k], b = knots[k + 1];
    const int run = b.x - a.x;
    // y0 + (y1 - y0) (i - x0) / run, halves up: floor((2 num + run) / (2 run)),
    // the numerator kept non-negative so that integer division floors.
    for (int i = a.x; i <= b.x; ++i) {
      const int twiceNumerator = 2 * a.y * run + 2 * (b.y - a.y) * (i - a.x) + run;
      entries[i] = static_cast<unsigned char>(twiceNumerator / (2 * run));
    }
  }
}

CurveTexels::CurveTexels(int rowCount, int width)
    : rowCount_(rowCount), width_(width), bytes_(static_cast<size_t>(rowCount) * width * 4, 255) {}

void CurveTexels::PutCurve(int row, int channel, const unsigned char entries[256]) {
  unsigned char* texel = &bytes_[static_cast<size_t>(row) * width_ * 4 + channel];
  for (int i = 0; i < 256; ++i) texel[4 * i] = entries[i];
}

void CurveTexels::PutKnots(int row, int channel, const CurveKnot* knots, int knotCount) {
  unsigned char entries[256];
  ExpandKnotCurve(knots, knotCount, entries);
  PutCurve(row, channel, entries);
}

void CurveTexels::PutHex(int row, int channel, const char* hexDigits) {
  unsigned char entries[256];
  ParseHexCurve(hexDigits, entries);
  PutCurve(row, channel, entries);
}

void CurveTexels::PutGreyRamp(int row) {
  unsigned char ramp[256];
  for (int i = 0; i < 256; ++i) ramp[i] = static_cast<unsigned char>(i);
  for (int channel = 0; channel < 3; ++channel) PutCurve(row, channel, ramp);
}

void CurveTexels::PutFolded(int row, int channel, const ChannelChain& chain) {
  unsigned char* texel = &bytes_[static_cast<size_t>(row) * width_ * 4 + channel];
  for (int i = 0; i < width_; ++i) {
    const double v = std::clamp(chain(i / (width_ - 1.0)), 0.0, 1.0);
    texel[4 * i] = static_cast<unsigned char>(std::lround(v * 255.0));
  }
}

GLuint CurveTexels::CreateTextureOnUnit(int unit) const {
  glActiveTexture(GL_TEXTURE0 + unit);
  if (width_ == 256) return CreateCurveTexture(bytes_.data(), rowCount_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  return CreateTexture2D(GL_RGBA, width_, rowCount_, GL_RGBA, bytes_.data(), GL_CLAMP_TO_EDGE);
}
