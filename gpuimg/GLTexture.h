// The texture set-up every part of the library shares.
#pragma once
#include "gpuimg/GLHeaders.h"

// Generates a linear-filtered 2-D texture with the given wrap mode, defines
// level 0 from pixels (undefined contents when null) and leaves it bound.
GLuint CreateTexture2D(GLint internalFormat, int width, int height, GLenum format, const void* pixels, GLint wrap);

// Uploads packed 8-bit RGB rows (unpack alignment 1) into *texture: a new
// clamped texture when *texture is 0, else its level 0 replaced, in place
// when it has this size and re-specified at this size when not. The texture
// stays bound.
void UploadRgbTexture(const void* rgb, int width, int height, GLuint* texture);

// The same for packed rows of format (GL_RGB or GL_RGBA) into a texture of
// that internal format, made with the given wrap mode.
void UploadTexture(GLenum format, GLint wrap, const void* pixels, int width, int height, GLuint* texture);

// True when level 0 of the bound 2-D texture is width x height.
bool LevelZeroHasSize(int width, int height);

// Deletes a texture where it exists and zeroes its name.
void DeleteTextureName(GLuint& texture);
