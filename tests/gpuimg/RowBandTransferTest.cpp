#include <gtest/gtest.h>

#include <vector>

#include "gpuimg/RowBandTransfer.h"
#include "tests/support/GLTestSupport.h"

using namespace testgl;

namespace {

class RowBandTransfer : public GLTest {};

// One band, several bands ending in a short one, and a last band of one row.
const struct {
  int width, height;
} kSizes[] = {{7, 5}, {700, 200}, {1280, 103}};

constexpr size_t kLargestBand = (size_t{1} << 18) + 1280 * 4;

// Packed RGB rows in reverse order when reverseRows, bytes 0 and 2 exchanged
// when swapRedBlue, with an opaque alpha byte when withAlpha.
Bytes Rearranged(const Bytes& rgb, int width, int height, bool reverseRows, bool swapRedBlue, bool withAlpha) {
  Bytes out;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = &rgb[(static_cast<size_t>(reverseRows ? height - 1 - y : y) * width + x) * 3];
      out.insert(out.end(), {swapRedBlue ? p[2] : p[0], p[1], swapRedBlue ? p[0] : p[2]});
      if (withAlpha) out.push_back(255);
    }
  return out;
}

GLint WrapOf(GLuint texture) {
  GLint wrap = 0;
  glBindTexture(GL_TEXTURE_2D, texture);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
  return wrap;
}

}  // namespace

// Every band lands on its rows, turned or not; a texture of the same size is
// written in place and one of another size re-specified, keeping its wrap.
TEST_F(RowBandTransfer, UploadPutsEveryRowInPlace) {
  std::vector<unsigned char> band;
  for (bool reverseRows : {false, true}) {
    GLuint texture = 0;
    for (const auto& size : kSizes) {
      const Bytes rgb = PatternRgb(size.width, size.height, size.width);
      const GLuint before = texture;
      UploadRgbRowsAsRgba(rgb.data(), size.width, size.height, reverseRows, GL_REPEAT, band, &texture);
      if (before) {
        EXPECT_EQ(texture, before);
      }
      EXPECT_EQ(ReadTextureRgba(texture, size.width, size.height),
                Rearranged(rgb, size.width, size.height, reverseRows, false, true))
          << size.width << " x " << size.height << (reverseRows ? ", reversed" : "");
      EXPECT_EQ(WrapOf(texture), GL_REPEAT);
      EXPECT_LE(band.size(), kLargestBand);
    }
    glDeleteTextures(1, &texture);
  }
}

TEST_F(RowBandTransfer, ReadBackGivesEveryRowInTheOrderAsked) {
  std::vector<unsigned char> band;
  for (const auto& size : kSizes) {
    const Bytes rgb = PatternRgb(size.width, size.height, 3);
    const GLuint texture = UploadRgb(rgb, size.width, size.height);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    for (bool reverseRows : {false, true})
      for (bool swapRedBlue : {false, true}) {
        Bytes out(rgb.size());
        ReadRgbaAsRgbRows(size.width, size.height, reverseRows, swapRedBlue, band, out.data());
        EXPECT_EQ(out, Rearranged(rgb, size.width, size.height, reverseRows, swapRedBlue, false))
            << size.width << " x " << size.height << (reverseRows ? ", reversed" : "")
            << (swapRedBlue ? ", swapped" : "");
        EXPECT_LE(band.size(), kLargestBand);
      }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
  }
}
