// The texels of a curve texture (256 x 1 or 2, RGBA, one tone curve per
// channel and row), filled curve by curve from the forms the colour filters
// state their curves in.
#pragma once
#include <cstddef>
#include <functional>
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

// One stated tone curve as a linear lookup in a curve texture reads it: the
// entries (as entry / 255) interpolated at 256 v - 0.5, held at both ends.
class ToneCurve {
 public:
  static ToneCurve FromKnots(const CurveKnot* knots, int knotCount);
  template <size_t N>
  static ToneCurve FromKnots(const CurveKnot (&knots)[N]) {
    return FromKnots(knots, static_cast<int>(N));
  }
  static ToneCurve FromHex(const char* hexDigits);

  double operator()(double v) const;
  const unsigned char* Entries() const { return entries_; }

 private:
  unsigned char entries_[256] = {};
};

// A chain of per-channel steps (curves and arithmetic) of a value on 0 to 1.
using ChannelChain = std::function<double(double)>;

// GLSL of the lookups in a folded curve texture of n entries: entry i holds
// the chain's result for input i / (n - 1), so the lookup reads between the
// texel centres of the two nearest entries. foldedCurves looks r, g and b up
// in the r, g and b channels of a 1-D table, or of a row of a 2-D one
// (texture coordinate t).
extern const char* const kFoldedCurveShaderFunctions;

// Binds a curve texture of the given target on unit and points the current
// program's sampler at it; unit stays active.
void BindCurveTexture(GLuint program, const char* samplerName, GLenum target, GLuint texture, int unit);
// Leaves unit with nothing bound on target and unit 0 active again.
void UnbindCurveTexture(GLenum target, int unit);

class CurveTexels {
 public:
  // Every byte starts at 255, so channels no curve is put in are opaque. A
  // texture of folded chains only may be wider than 256: between levels a
  // chain can bend sharply, and more entries follow it closer there.
  explicit CurveTexels(int rowCount, int width = 256);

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
  // Entry i = the chain's result for input i / (width - 1), clamped to 0 to
  // 1 and rounded to the nearest level: a whole chain read by one lookup.
  void PutFolded(int row, int channel, const ChannelChain& chain);

  // Makes the texture on texture unit `unit` and leaves it bound there, so
  // that the unit the filter samples it from is the only one touched. A
  // single row is made a 1-D texture (Target()): its linear lookup reads two
  // texels where a 2-D one reads four.
  GLuint CreateTextureOnUnit(int unit) const;
  GLenum Target() const { return rowCount_ == 1 ? GL_TEXTURE_1D : GL_TEXTURE_2D; }
  // Nearest sampling, for a table of folded entries only ever read at level
  // inputs (the centres of its entries): it reads one texel instead of two.
  void SampleNearest() { nearest_ = true; }

  const std::vector<unsigned char>& Bytes() const { return bytes_; }

 private:
  int rowCount_;
  int width_;
  bool nearest_ = false;
  std::vector<unsigned char> bytes_;
};
