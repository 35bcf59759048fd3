// Pixel functions on packed 8-bit images, and the upload of an image as a texture.
#pragma once
#include "gpuimg/GLHeaders.h"
#include "gpuimg/ZemImgMat.h"

namespace ZemImgUtil {

// Uploads the image's bytes as packed 8-bit RGB, creating the texture when
// *texture is 0 and replacing its contents otherwise (at the image's size,
// whatever size the texture had). Returns the
// texture name, or -1 for an image without rows or columns or with a side
// beyond GL_MAX_TEXTURE_SIZE (nothing is uploaded then). GL thread only.
int MatToTexture(const Mat* image, GLuint* texture);

// Whether a texture of that size can be made in the current context.
bool FitsInTexture(int width, int height);

// Nearest-neighbour resize between two packed images of `channels` bytes per
// pixel; source positions are computed in single precision. Always true.
bool ResizeNearest(const unsigned char* src, unsigned char* dst, int srcWidth, int srcHeight, int dstWidth,
                   int dstHeight, int channels);

// Copies 4-byte pixels to 3-byte pixels, dropping the fourth byte. Always true.
bool RgbaToRgb(const unsigned char* src, unsigned char* dst, int width, int height);

// Packed 3-byte rows to 4-byte rows whose fourth byte is 255; row r of rgba
// is row height - 1 - r of rgb when reverseRows.
void RgbToRgbaRows(const unsigned char* rgb, unsigned char* rgba, int width, int height, bool reverseRows);

// Packed 4-byte rows to 3-byte rows without the fourth byte; rows in reverse
// order when reverseRows, bytes 0 and 2 exchanged when swapRedBlue.
void RgbaToRgbRows(const unsigned char* rgba, unsigned char* rgb, int width, int height, bool reverseRows,
                   bool swapRedBlue);

}  // namespace ZemImgUtil
