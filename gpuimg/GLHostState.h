// The library draws, uploads and reads back through client-memory pointers.
// A buffer object the host leaves bound turns such a pointer into an offset
// into the host's buffer, and a vertex array object of the host's would take
// our attribute pointers. These scopes unbind what a transfer reads through
// and bind the host's objects back at their end; each costs one glGet per
// binding and binds only where the host had something bound.
#pragma once
#include "gpuimg/GLHeaders.h"

// Keeps target (GL_ARRAY_BUFFER, GL_ELEMENT_ARRAY_BUFFER, GL_PIXEL_PACK_BUFFER
// or GL_PIXEL_UNPACK_BUFFER) free of buffer objects for the scope's life.
class ScopedBufferUnbind {
 public:
  explicit ScopedBufferUnbind(GLenum target);
  ~ScopedBufferUnbind();
  ScopedBufferUnbind(const ScopedBufferUnbind&) = delete;
  ScopedBufferUnbind& operator=(const ScopedBufferUnbind&) = delete;

 private:
  GLenum target_;
  GLint saved_ = 0;
};

// Keeps the default vertex array bound for the scope's life.
class ScopedDefaultVertexArray {
 public:
  ScopedDefaultVertexArray();
  ~ScopedDefaultVertexArray();
  ScopedDefaultVertexArray(const ScopedDefaultVertexArray&) = delete;
  ScopedDefaultVertexArray& operator=(const ScopedDefaultVertexArray&) = delete;

 private:
  GLint saved_ = 0;
};

// Vertex and index arrays from client memory: the default vertex array with
// no array or element buffer bound. The element binding belongs to the vertex
// array, so it is taken and given back while the default one is bound.
class ScopedClientVertexArrays {
 public:
  ScopedClientVertexArrays() = default;

 private:
  ScopedDefaultVertexArray vertexArray_;
  ScopedBufferUnbind elementBuffer_{GL_ELEMENT_ARRAY_BUFFER};
  ScopedBufferUnbind arrayBuffer_{GL_ARRAY_BUFFER};
};

// Reads (0, 0, width, height) of the bound framebuffer into client memory as
// tightly packed rows (pack alignment 1), the bottom row first.
void ReadPixelsToClient(int width, int height, GLenum format, void* out);
