/*
 * Creates, refills and deletes 2-D textures. UploadTexture sends a name of 0 to CreateTexture2D
 * and reuses an existing texture, with LevelZeroHasSize deciding whether its storage still fits.
 * Creating and uploading replace the 2-D binding of the active unit, so the caller must select the
 * unit first.
 */
#include "gpuimg/GLTexture.h"

#include "gpuimg/GLHostState.h"

// Asks GL for the size, so callers need to keep only the texture's name.
bool LevelZeroHasSize(int width, int height) {
  GLint levelWidth = 0, levelHeight = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &levelWidth);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &levelHeight);
  return levelWidth == width && levelHeight == height;
}

GLuint CreateTexture2D(GLint internalFormat, int width, int height, GLenum format, const void* pixels, GLint wrap) {
  ScopedBufferUnbind unpack(GL_PIXEL_UNPACK_BUFFER);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // No mipmap levels are defined here, and GL's default minifying filter would need them.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
  return texture;
}

void UploadTexture(GLenum format, GLint wrap, const void* pixels, int width, int height, GLuint* texture) {
  ScopedBufferUnbind unpack(GL_PIXEL_UNPACK_BUFFER);
  // Set before the branch because CreateTexture2D does not set it: a 5-pixel RGB row has 15 bytes,
  // and an alignment of 4 would step 16.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (*texture == 0) {
    *texture = CreateTexture2D(static_cast<GLint>(format), width, height, format, pixels, wrap);
    return;
  }
  glBindTexture(GL_TEXTURE_2D, *texture);
  // Frames may change size (another camera, another resolution): level 0
  // takes each frame's size and is written in place while the size holds.
  if (LevelZeroHasSize(width, height))
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE, pixels);
  else
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
}

void UploadRgbTexture(const void* rgb, int width, int height, GLuint* texture) {
  UploadTexture(GL_RGB, GL_CLAMP_TO_EDGE, rgb, width, height, texture);
}

void DeleteTextureName(GLuint& texture) {
  if (texture) glDeleteTextures(1, &texture);
  // Makes a second delete do nothing and sends the next UploadTexture down the creating branch.
  texture = 0;
}
