/*
 * Lends a texture clamped wrapping for a draw by one of two routes, chosen in Bind. With sampler
 * objects one sampler, made on first use, is laid over the unit; without them the texture's own
 * wrap modes are saved and overwritten. A boundUnit_ of 0 or more marks an open loan, and a
 * non-zero patchedTexture_ tells Unbind which route to undo.
 */
#include "filters/EdgeClampSampler.h"

#include "gpuimg/SamplerObjects.h"

namespace {

// Gives the sampler the bound texture's own value of a parameter.
void CopyTextureParameter(GLuint sampler, GLenum name) { glSamplerParameteri(sampler, name, BoundTextureParameter(name)); }

}  // namespace

void EdgeClampSampler::Bind(int unit, GLuint texture) {
  Unbind();
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Texture 0 leaves boundUnit_ at -1, so the matching Unbind changes nothing.
  if (!texture) return;
  boundUnit_ = unit;
  if (!SamplerObjectsExist()) {
    previousWrap_[0] = BoundTextureParameter(GL_TEXTURE_WRAP_S);
    previousWrap_[1] = BoundTextureParameter(GL_TEXTURE_WRAP_T);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    patchedTexture_ = texture;
    return;
  }
  if (!sampler_) {
    glGenSamplers(1, &sampler_);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  // A bound sampler replaces the texture's own filters too, and this one serves texture after
  // texture, so they are copied at each Bind.
  CopyTextureParameter(sampler_, GL_TEXTURE_MIN_FILTER);
  CopyTextureParameter(sampler_, GL_TEXTURE_MAG_FILTER);
  glGetIntegerv(GL_SAMPLER_BINDING, &previousSampler_);
  glBindSampler(static_cast<GLuint>(unit), sampler_);
}

void EdgeClampSampler::Unbind() {
  if (boundUnit_ < 0) return;
  glActiveTexture(GL_TEXTURE0 + boundUnit_);
  if (patchedTexture_) {
    // Another texture may sit on the unit by now, so it is noted here and bound again once the
    // wrap modes are restored.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, patchedTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, previousWrap_[0]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, previousWrap_[1]);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    patchedTexture_ = 0;
  } else {
    glBindSampler(static_cast<GLuint>(boundUnit_), static_cast<GLuint>(previousSampler_));
  }
  boundUnit_ = -1;
  glActiveTexture(GL_TEXTURE0);
}

void EdgeClampSampler::Release() {
  if (sampler_) glDeleteSamplers(1, &sampler_);
  sampler_ = 0;
  boundUnit_ = -1;
  patchedTexture_ = 0;
}
