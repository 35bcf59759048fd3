#include "gpuimg/GLTexture.h"

GLuint CreateTexture2D(GLint internalFormat, int width, int height, GLenum format, const void* pixels, GLint wrap) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
  return texture;
}

void UploadRgbTexture(const void* rgb, int width, int height, GLuint* texture) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (*texture == 0) {
    *texture = CreateTexture2D(GL_RGB, width, height, GL_RGB, rgb, GL_CLAMP_TO_EDGE);
    return;
  }
  // An existing texture keeps the size of its first upload.
  glBindTexture(GL_TEXTURE_2D, *texture);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb);
}

void DeleteTextureName(GLuint& texture) {
  if (texture) glDeleteTextures(1, &texture);
  texture = 0;
}
