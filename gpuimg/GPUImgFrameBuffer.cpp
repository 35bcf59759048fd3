/*
 * Keeps an off-screen render target: a framebuffer, a colour texture and, where wanted, a depth
 * renderbuffer. Prepare remakes parts when the size changes or a name is 0, then attaches them and
 * leaves the framebuffer bound. Release zeroes the names, so a later Prepare builds everything
 * anew.
 */
#include "gpuimg/GPUImgFrameBuffer.h"

#include "gpuimg/GLTexture.h"

namespace {

void DeleteRenderbuffer(GLuint& name) {
  if (name) glDeleteRenderbuffers(1, &name);
  name = 0;
}

void DeleteFramebuffer(GLuint& name) {
  if (name) glDeleteFramebuffers(1, &name);
  name = 0;
}

}  // namespace

GPUImgFrameBuffer::~GPUImgFrameBuffer() {
  DeleteFramebuffer(framebuffer);
  DeleteRenderbuffer(depthRenderbuffer);
  DeleteTextureName(colorTexture);
}

void GPUImgFrameBuffer::Release() {
  DeleteRenderbuffer(depthRenderbuffer);
  DeleteFramebuffer(framebuffer);
  DeleteTextureName(colorTexture);
}

bool GPUImgFrameBuffer::Prepare(int newWidth, int newHeight) {
  CreateTexture(newWidth, newHeight);
  CreateBuffers(newWidth, newHeight);
  // Needed because CreateBuffers returns without binding when it keeps the existing buffers.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, depthRenderbuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
  // Without depth the name is 0, which attaches nothing; the colour texture is then the only
  // attachment.
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRenderbuffer);
  // The framebuffer stays bound even when the result is false.
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Compares against the size the previous CreateBuffers stored; Prepare calls
// this half first, so both halves see a size change.
GLuint GPUImgFrameBuffer::CreateTexture(int newWidth, int newHeight) {
  if (newWidth == width && newHeight == height && colorTexture != 0) return colorTexture;
  DeleteTextureName(colorTexture);
  colorTexture = CreateTexture2D(GL_RGBA, newWidth, newHeight, GL_RGBA, nullptr, GL_REPEAT);
  // The active unit loses its 2-D binding only when a texture is made; the early return leaves it
  // alone.
  glBindTexture(GL_TEXTURE_2D, 0);
  return colorTexture;
}

void GPUImgFrameBuffer::CreateBuffers(int newWidth, int newHeight) {
  // A depth name of 0 is normal without depth; testing it alone would remake the framebuffer on
  // every call.
  if (newWidth == width && newHeight == height && framebuffer != 0 && (depthRenderbuffer != 0 || !bWithDepth))
    return;
  width = newWidth;
  height = newHeight;
  DeleteFramebuffer(framebuffer);
  DeleteRenderbuffer(depthRenderbuffer);
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  if (!bWithDepth) return;
  glGenRenderbuffers(1, &depthRenderbuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, depthRenderbuffer);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, newWidth, newHeight);
}
