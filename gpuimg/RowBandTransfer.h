// Frame transfers between packed RGB rows and RGBA textures, a band of rows
// at a time through a small buffer: Mesa converts 3-byte texels pixel by
// pixel, so the rows travel as 4-byte texels, and a frame-sized 4-byte copy
// would stay resident beside every frame-sized target.
#pragma once
#include <vector>

#include "gpuimg/GLHeaders.h"

// Uploads packed RGB rows (unpack alignment 1) into an RGBA texture of their
// size: made with the given wrap mode when *texture is 0, level 0 written in
// place while its size holds and re-specified when not. The texture's rows
// are the image's in reverse order when reverseRows. Stays bound.
void UploadRgbRowsAsRgba(const unsigned char* rgb, int width, int height, bool reverseRows, GLint wrap,
                         std::vector<unsigned char>& band, GLuint* texture);

// Reads (0, 0, width, height) of the bound framebuffer into packed RGB rows
// (pack alignment 1): the bottom row first, or in reverse order when
// reverseRows, with bytes 0 and 2 exchanged when swapRedBlue.
void ReadRgbaAsRgbRows(int width, int height, bool reverseRows, bool swapRedBlue, std::vector<unsigned char>& band,
                       unsigned char* rgb);
