#include "gpuimg/TexelCentreSampler.h"

#include "gpuimg/SamplerObjects.h"

namespace {

bool WrapKeepsTexels(GLint wrap) { return wrap == GL_REPEAT || wrap == GL_CLAMP_TO_EDGE || wrap == GL_MIRRORED_REPEAT; }

GLint LevelZeroParameter(GLenum name) {
  GLint value = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, name, &value);
  return value;
}

// The bound texture's own sampling reads single texels at texel centres of a
// width x height target: magnification of level 0 at a one-to-one scale. A
// mipmap filter could instead make the texture incomplete, and a border wrap
// would read a colour the sampler does not copy.
bool NearestReadsTheSameTexels(int width, int height) {
  const GLint minFilter = BoundTextureParameter(GL_TEXTURE_MIN_FILTER);
  return (minFilter == GL_LINEAR || minFilter == GL_NEAREST) && BoundTextureParameter(GL_TEXTURE_BASE_LEVEL) == 0 &&
         WrapKeepsTexels(BoundTextureParameter(GL_TEXTURE_WRAP_S)) &&
         WrapKeepsTexels(BoundTextureParameter(GL_TEXTURE_WRAP_T)) && LevelZeroParameter(GL_TEXTURE_WIDTH) == width &&
         LevelZeroParameter(GL_TEXTURE_HEIGHT) == height;
}

}  // namespace

void TexelCentreSampler::Bind(int unit, GLuint texture, int width, int height) {
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, texture);
  if (!texture || !SamplerObjectsExist() || !NearestReadsTheSameTexels(width, height)) return;
  if (!sampler_) {
    glGenSamplers(1, &sampler_);
    glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, BoundTextureParameter(GL_TEXTURE_WRAP_S));
  glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, BoundTextureParameter(GL_TEXTURE_WRAP_T));
  glGetIntegerv(GL_SAMPLER_BINDING, &previousSampler_);
  glBindSampler(static_cast<GLuint>(unit), sampler_);
  boundUnit_ = unit;
}

void TexelCentreSampler::Unbind() {
  if (boundUnit_ >= 0) glBindSampler(static_cast<GLuint>(boundUnit_), static_cast<GLuint>(previousSampler_));
  boundUnit_ = -1;
  glActiveTexture(GL_TEXTURE0);
}

void TexelCentreSampler::Release() {
  if (sampler_) glDeleteSamplers(1, &sampler_);
  sampler_ = 0;
  boundUnit_ = -1;
}
