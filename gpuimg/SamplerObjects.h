// Sampler objects (GL 3.3, or ARB_sampler_objects) lend a texture unit other
// filters or wrapping for a draw, leaving the texture's own parameters as
// they are.
#pragma once
#include "gpuimg/GLHeaders.h"

inline bool SamplerObjectsExist() { return GLEW_VERSION_3_3 || GLEW_ARB_sampler_objects; }

// A parameter of the texture bound to GL_TEXTURE_2D on the active unit.
inline GLint BoundTextureParameter(GLenum name) {
  GLint value = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
  return value;
}
