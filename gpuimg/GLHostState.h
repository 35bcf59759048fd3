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

// Blending: the switch, the functions and the equations.
struct BlendState {
  static BlendState Current();
  void Apply() const;

  GLboolean enabled = GL_FALSE;
  GLint srcRgb = GL_ONE, dstRgb = GL_ZERO, srcAlpha = GL_ONE, dstAlpha = GL_ZERO;
  GLint equationRgb = GL_FUNC_ADD, equationAlpha = GL_FUNC_ADD;
};

// The fixed-function state every draw, upload and read-back of the library
// relies on, set for the scope's life: no face culling, depth, scissor or
// stencil test, no blending, every colour channel written, depth writes on
// (a clear must reach the depth buffer), tightly packed rows in both pixel
// directions and texture unit 0 active. The host's values come back at the
// end, with its current program and the 2D textures bound on the units the
// library binds to.
class ScopedHostGLState {
 public:
  ScopedHostGLState();
  ~ScopedHostGLState();
  ScopedHostGLState(const ScopedHostGLState&) = delete;
  ScopedHostGLState& operator=(const ScopedHostGLState&) = delete;

  static constexpr int kTextureUnits = 8;
  static constexpr int kPixelStoreParameters = 16;

 private:
  void Save();
  void SetLibraryState() const;

  GLint activeUnit_ = GL_TEXTURE0;
  GLint program_ = 0;
  GLint textures_[kTextureUnits] = {};
  GLboolean cullFace_ = GL_FALSE, depthTest_ = GL_FALSE, scissorTest_ = GL_FALSE;
  GLboolean stencilTest_ = GL_FALSE, depthMask_ = GL_TRUE;
  GLboolean colourMask_[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
  GLint cullFaceMode_ = GL_BACK, frontFace_ = GL_CCW, depthFunc_ = GL_LESS;
  BlendState blend_;
  GLint pixelStore_[kPixelStoreParameters] = {};
};

// Reads (0, 0, width, height) of the bound framebuffer into client memory as
// tightly packed rows (pack alignment 1), the bottom row first.
void ReadPixelsToClient(int width, int height, GLenum format, void* out);
