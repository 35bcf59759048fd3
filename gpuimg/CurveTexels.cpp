/*
 * Turns tone curves given as knots, hex digits or function chains into RGBA bytes, and those into
 * a lookup texture. Knot and hex curves are expanded to 256 entries, which PutCurve spreads over
 * one channel of a row; folded chains are sampled straight into the texels at the table's own
 * width. CreateTextureOnUnit uploads the bytes as they stand, so curves and sampling mode must be
 * set before it.
 */
#include "gpuimg/CurveTexels.h"

#include <algorithm>
#include <cmath>

#include "gpuimg/GLHostState.h"
#include "gpuimg/ZemGPUImgBaseFilter.h"

// The shift puts x = 0 and x = 1 on the centres of the first and last entries: for n = 256, u runs
// from 0.5 / 256 to 255.5 / 256. Looking up x itself would miss the centres by up to half an
// entry.
const char* const kFoldedCurveShaderFunctions = R"(
vec3 foldedCurves(sampler1D table, float n, vec3 x)
{
    vec3 u = (x * (n - 1.0) + 0.5) / n;
    return vec3(texture1D(table, u.r).r, texture1D(table, u.g).g, texture1D(table, u.b).b);
}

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

// For v = 0.5 the position is 127.5, the mean of entries 127 and 128. For v = 1 it is held at 255;
// capping low at 254 then gives f = 1, which reads entry 255 without passing the end of the array.
double ToneCurve::operator()(double v) const {
  const double position = std::clamp(v * 256.0 - 0.5, 0.0, 255.0);
  const int low = std::min(static_cast<int>(position), 254);
  const double f = position - low;
  return (entries_[low] * (1.0 - f) + entries_[low + 1] * f) / 255.0;
}

void ExpandKnotCurve(const CurveKnot* knots, int knotCount, unsigned char entries[256]) {
  for (int k = 0; k + 1 < knotCount; ++k) {
    const CurveKnot a = knots[k], b = knots[k + 1];
    // The divisor below, so x must rise strictly from knot to knot. A knot shared by two segments
    // is written twice, with the same value.
    const int run = b.x - a.x;
    // y0 + (y1 - y0) (i - x0) / run, halves up: floor((2 num + run) / (2 run)),
    // the numerator kept non-negative so that integer division floors.
    for (int i = a.x; i <= b.x; ++i) {
      // From (0, 0) to (4, 10), entry 1 should be 2.5: (2 * 10 * 1 + 4) / 8 = 24 / 8 = 3.
      const int twiceNumerator = 2 * a.y * run + 2 * (b.y - a.y) * (i - a.x) + run;
      entries[i] = static_cast<unsigned char>(twiceNumerator / (2 * run));
    }
  }
}

CurveTexels::CurveTexels(int rowCount, int width)
    : rowCount_(rowCount), width_(width), bytes_(static_cast<size_t>(rowCount) * width * 4, 255) {}

// Writes 256 texels from the start of the row whatever width_ is, so only a table 256 wide is
// filled exactly.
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
    // Clamped before the cast, which could not hold a level outside 0 to 255: a result of 1.2
    // becomes 255. The divisor needs a width of at least 2.
    const double v = std::clamp(chain(i / (width_ - 1.0)), 0.0, 1.0);
    texel[4 * i] = static_cast<unsigned char>(std::lround(v * 255.0));
  }
}

GLuint CurveTexels::CreateTextureOnUnit(int unit) const {
  glActiveTexture(GL_TEXTURE0 + unit);
  if (rowCount_ > 1) return CreateCurveTexture(bytes_.data(), rowCount_);
  ScopedBufferUnbind unpack(GL_PIXEL_UNPACK_BUFFER);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_1D, texture);
  // Only level 0 is defined, so the filter must be one without mipmaps, or the texture would be
  // incomplete.
  const GLint filter = nearest_ ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, filter);
  // Keeps a linear lookup at either end from mixing the first entry with the last.
  glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA, width_, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes_.data());
  return texture;
}

void BindCurveTexture(GLuint program, const char* samplerName, GLenum target, GLuint texture, int unit) {
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(target, texture);
  glUniform1i(glGetUniformLocation(program, samplerName), unit);
}

void UnbindCurveTexture(GLenum target, int unit) {
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(target, 0);
  glActiveTexture(GL_TEXTURE0);
}
