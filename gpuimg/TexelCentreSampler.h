// A pass whose taps fall on the texel centres of a texture as large as its
// target reads the very same texels with GL_NEAREST as with the GL_LINEAR the
// library's textures carry; llvmpipe runs nearest sampling about twice as
// fast and compiles it several times faster. A sampler object lends the
// nearest filter to one texture unit for one draw, leaving the texture's own
// parameters as they are.
#pragma once
#include "gpuimg/GLHeaders.h"

class TexelCentreSampler {
 public:
  TexelCentreSampler() = default;
  ~TexelCentreSampler() { Release(); }
  TexelCentreSampler(const TexelCentreSampler&) = delete;
  TexelCentreSampler& operator=(const TexelCentreSampler&) = delete;

  // Binds texture on unit and, where nearest sampling reads what the
  // texture's own filter would (GL with sampler objects, level 0 of width x
  // height, no mipmap filter, repeat or clamp-to-edge wrapping), the sampler
  // beside it. Unit stays the active one.
  void Bind(int unit, GLuint texture, int width, int height);
  // Gives unit back the sampler it had before Bind; unit 0 is active after.
  void Unbind();
  // Deletes the sampler object; the next Bind makes it again.
  void Release();

 private:
  GLuint sampler_ = 0;
  int boundUnit_ = -1;
  GLint previousSampler_ = 0;
};
