// Internal operations of the frame road that other front-end parts reuse.
#pragma once
#include "gpuimg/GLHeaders.h"
#include "gpuimg/ZemGPUImgBaseFilter.h"

// Draws one whole texture with a plain filter into the bound framebuffer and
// the current viewport; clears, unbinds and restores nothing.
void DrawTextureWithFilter(ZemGPUImgBaseFilter& filter, GLuint texture);

// The texture road's detection copy: scale from the copy's pixels to the
// frame's, and the copy's size.
struct DetectionCopySize {
  float scale;
  int width;
  int height;
};
DetectionCopySize DetectionCopySizeFor(int width, int height);

// No frame has completed since: re-targeting has nothing to draw.
void ForgetLastResult();

// Stage A and stage B: render input at width x height through their filters
// and store in *output the texture the next step reads. Both leave the
// viewport as they found it and no framebuffer bound.
void RenderBeautyAndColorStage(GLuint input, int* output, int width, int height);
void RenderFaceShapeAndStickerStage(GLuint input, int* output, int width, int height);
