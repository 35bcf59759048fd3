#include "gpuimg/CurveTexels.h"

#include "gpuimg/ZemGPUImgBaseFilter.h"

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

CurveTexels::CurveTexels(int rowCount) : rowCount_(rowCount), bytes_(static_cast<size_t>(rowCount) * 256 * 4, 255) {}

void CurveTexels::PutCurve(int row, int channel, const unsigned char entries[256]) {
  unsigned char* texel = &bytes_[static_cast<size_t>(row) * 256 * 4 + channel];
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

GLuint CurveTexels::CreateTextureOnUnit(int unit) const {
  glActiveTexture(GL_TEXTURE0 + unit);
  return CreateCurveTexture(bytes_.data(), rowCount_);
}
