// Lends one texture unit clamp-to-edge wrapping for one draw, so that a pass
// whose taps leave the frame reads the frame's edge instead of the opposite
// side (the road's textures repeat). With sampler objects the texture's own
// parameters stay as they are; without them its wrap modes are set for the
// draw and put back afterwards. The texture's own filters stay in force.
#pragma once
#include "gpuimg/GLHeaders.h"

class EdgeClampSampler {
 public:
  EdgeClampSampler() = default;
  ~EdgeClampSampler() { Release(); }
  EdgeClampSampler(const EdgeClampSampler&) = delete;
  EdgeClampSampler& operator=(const EdgeClampSampler&) = delete;

  // Binds texture on unit with clamped wrapping; unit stays the active one.
  void Bind(int unit, GLuint texture);
  // Puts back what Bind changed; unit 0 is active after.
  void Unbind();
  // Deletes the sampler object; the next Bind makes it again.
  void Release();

 private:
  GLuint sampler_ = 0;
  int boundUnit_ = -1;
  GLint previousSampler_ = 0;
  GLuint patchedTexture_ = 0;
  GLint previousWrap_[2] = {0, 0};
};

// Binds on construction, unbinds when it goes out of scope.
class ScopedEdgeClamp {
 public:
  ScopedEdgeClamp(EdgeClampSampler& sampler, int unit, GLuint texture) : sampler_(sampler) {
    sampler_.Bind(unit, texture);
  }
  ~ScopedEdgeClamp() { sampler_.Unbind(); }
  ScopedEdgeClamp(const ScopedEdgeClamp&) = delete;
  ScopedEdgeClamp& operator=(const ScopedEdgeClamp&) = delete;

 private:
  EdgeClampSampler& sampler_;
};
