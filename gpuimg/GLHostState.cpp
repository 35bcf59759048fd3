#include "gpuimg/GLHostState.h"

namespace {

GLenum BindingQueryOf(GLenum target) {
  switch (target) {
    case GL_ARRAY_BUFFER:
      return GL_ARRAY_BUFFER_BINDING;
    case GL_ELEMENT_ARRAY_BUFFER:
      return GL_ELEMENT_ARRAY_BUFFER_BINDING;
    case GL_PIXEL_PACK_BUFFER:
      return GL_PIXEL_PACK_BUFFER_BINDING;
    default:
      return GL_PIXEL_UNPACK_BUFFER_BINDING;
  }
}

}  // namespace

ScopedBufferUnbind::ScopedBufferUnbind(GLenum target) : target_(target) {
  glGetIntegerv(BindingQueryOf(target), &saved_);
  if (saved_ != 0) glBindBuffer(target_, 0);
}

ScopedBufferUnbind::~ScopedBufferUnbind() {
  if (saved_ != 0) glBindBuffer(target_, static_cast<GLuint>(saved_));
}

ScopedDefaultVertexArray::ScopedDefaultVertexArray() {
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &saved_);
  if (saved_ != 0) glBindVertexArray(0);
}

ScopedDefaultVertexArray::~ScopedDefaultVertexArray() {
  if (saved_ != 0) glBindVertexArray(static_cast<GLuint>(saved_));
}

void ReadPixelsToClient(int width, int height, GLenum format, void* out) {
  ScopedBufferUnbind pack(GL_PIXEL_PACK_BUFFER);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, format, GL_UNSIGNED_BYTE, out);
}
