/*
 * Moves frames between packed RGB memory and RGBA textures in bands of whole rows. Both directions
 * share one scheme: BandRows sizes the caller's buffer, FirstImageRow finds the matching image
 * rows, and the row converter reverses the rows inside a band when asked, so reversed bands and
 * reversed rows together flip the whole image.
 */
#include "gpuimg/RowBandTransfer.h"

#include <algorithm>

#include "gpuimg/GLHostState.h"
#include "gpuimg/GLTexture.h"
#include "gpuimg/ZemImgUtil.h"

namespace {

// About a quarter of a megabyte of 4-byte rows: small beside a frame, large
// enough that the calls per frame stay few.
constexpr size_t kBandBytes = size_t{1} << 18;

// A width of 640 takes 2560 bytes a row, so a band holds 262144 / 2560 = 102 rows. A row larger
// than the band size still gets a band of one row. Width must be positive, which both callers
// check first.
int BandRows(int width, std::vector<unsigned char>& band) {
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  const int rows = static_cast<int>(std::max<size_t>(1, kBandBytes / rowBytes));
  band.resize(rowBytes * static_cast<size_t>(rows));
  return rows;
}

// The first of the image's rows that band rows y .. y + rows - 1 hold.
int FirstImageRow(int y, int rows, int height, bool reverseRows) { return reverseRows ? height - y - rows : y; }

// The wrap mode applies only when the texture is made here; an existing one keeps its own. Either
// way the texture must end up bound, because the uploads that follow go to the binding.
void BindRgbaTextureOfSize(int width, int height, GLint wrap, GLuint* texture) {
  if (*texture == 0) {
    *texture = CreateTexture2D(GL_RGBA, width, height, GL_RGBA, nullptr, wrap);
    return;
  }
  glBindTexture(GL_TEXTURE_2D, *texture);
  if (!LevelZeroHasSize(width, height))
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
}

}  // namespace

void UploadRgbRowsAsRgba(const unsigned char* rgb, int width, int height, bool reverseRows, GLint wrap,
                         std::vector<unsigned char>& band, GLuint* texture) {
  if (width <= 0 || height <= 0) return;
  // While a buffer is bound to this target, GL takes a data pointer as an offset into that buffer.
  ScopedBufferUnbind unpack(GL_PIXEL_UNPACK_BUFFER);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  BindRgbaTextureOfSize(width, height, wrap, texture);
  const int bandRows = BandRows(width, band);
  for (int y = 0; y < height; y += bandRows) {
    const int rows = std::min(bandRows, height - y);
    // For 480 rows in bands of 102, reversed: y = 0 takes image rows 378 to 479, and the last
    // band, y = 408 with 72 rows, starts at row 0.
    const size_t first = static_cast<size_t>(FirstImageRow(y, rows, height, reverseRows));
    ZemImgUtil::RgbToRgbaRows(rgb + first * width * 3, band.data(), width, rows, reverseRows);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width, rows, GL_RGBA, GL_UNSIGNED_BYTE, band.data());
  }
}

void ReadRgbaAsRgbRows(int width, int height, bool reverseRows, bool swapRedBlue, std::vector<unsigned char>& band,
                       unsigned char* rgb) {
  if (width <= 0 || height <= 0) return;
  ScopedBufferUnbind pack(GL_PIXEL_PACK_BUFFER);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  const int bandRows = BandRows(width, band);
  for (int y = 0; y < height; y += bandRows) {
    const int rows = std::min(bandRows, height - y);
    glReadPixels(0, y, width, rows, GL_RGBA, GL_UNSIGNED_BYTE, band.data());
    const size_t first = static_cast<size_t>(FirstImageRow(y, rows, height, reverseRows));
    ZemImgUtil::RgbaToRgbRows(band.data(), rgb + first * width * 3, width, rows, reverseRows, swapRedBlue);
  }
}
