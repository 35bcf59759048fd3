// The texels of a curve texture (256 x 1 or 2, RGBA, one tone curve per
// channel and row), filled curve by curve from the forms the colour filters
// state their curves in.
#pragma once
#include <cstddef>
#include <vector>

#include "gpuimg/GLHeaders.h"

// A point of a tone curve given by knots: input x gives y, both 0 to 255.
struct CurveKnot {
  int x;
  int y;
};

// Expands knots (x ascending, the first at 0, the last at 255) into 256
// entries: straight lines between knots, computed exactly and rounded to the
// nearest whole number, halves up.
void ExpandKnotCurve(const CurveKnot* knots, int knotCount, unsigned char entries[256]);

class CurveTexels {
 public:
  // Every byte starts at 255, so channels no curve is put in are opaque.
  explicit CurveTexels(int rowCount);

  void PutCurve(int row, int channel, const unsigned char entries[256]);
  void PutKnots(int row, int channel, const CurveKnot* knots, int knotCount);
  template <size_t N>
  void PutKnots(int row, int channel, const CurveKnot (&knots)[N]) {
    PutKnots(row, channel, knots, static_cast<int>(N));
  }
  // A curve written as 512 hexadecimal digits, two per entry, entry 0 first.
  void PutHex(int row, int channel, const char* hexDigits);
  // Entry i = i in red, green and blue of a row.
  void PutGreyRamp(int row);

  // Makes the texture on texture unit `unit` and leaves it bound there, so
  // that the unit the filter samples it from is the only one touched.
  GLuint CreateTextureOnUnit(int unit) const;

  const std::vector<unsigned char>& Bytes() const { return bytes_; }

 private:
  int rowCount_;
  std::vector<unsigned char> bytes_;
};
