// Offscreen render target: a framebuffer with an RGBA8 colour texture and,
// for a pass that asks for one, a 16-bit depth renderbuffer, created lazily
// and reused while the size holds.
#pragma once
#include "gpuimg/GLHeaders.h"

struct GPUImgFrameBuffer {
  GLuint framebuffer = 0;
  GLuint colorTexture = 0;
  GLuint depthRenderbuffer = 0;
  int width = 0;
  int height = 0;
  // A frame-sized depth buffer costs resident memory in every target; only a
  // pass that may draw with depth testing gets one.
  bool bWithDepth = false;

  GPUImgFrameBuffer() = default;
  GPUImgFrameBuffer(const GPUImgFrameBuffer&) = delete;
  GPUImgFrameBuffer& operator=(const GPUImgFrameBuffer&) = delete;
  ~GPUImgFrameBuffer();

  // Makes the objects exist at width x height, binds and attaches them, and
  // reports whether the framebuffer is complete. Both stay bound.
  bool Prepare(int width, int height);
  GLuint CreateTexture(int width, int height);
  void CreateBuffers(int width, int height);

  // Deletes the depth renderbuffer, the framebuffer and the colour texture,
  // in that order, where they exist; the stored size stays.
  void Release();
};
