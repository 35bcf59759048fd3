// Internal operations of the frame road that other front-end parts reuse.
#pragma once
#include <vector>

#include "gpuimg/GLHeaders.h"
#include "gpuimg/ZemGPUImgBaseFilter.h"
#include "gpuimg/ZemImgMat.h"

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

// The image road's upload into g_inputImageTexture: the frame's rows as
// 4-byte rows in reverse order, turned as stage A's flip pass turns a frame.
void UploadTurnedFrame(const ZemImgUtil::Mat& image);

// The result texture of a width x height frame as packed RGB rows, the bytes
// a display draw into the window and a read-back of it give: the bottom row
// first, or, for imageOrder, the frame's own row order with red and blue
// exchanged. Returns false when there was no result to read and the window
// was read as it stands, bottom row first.
bool ReadBackResult(int texture, int width, int height, unsigned char* out, bool imageOrder);

// Stage A and stage B: render input at width x height through their filters
// and store in *output the texture the next step reads. Both leave the
// viewport as they found it and no framebuffer bound.
void RenderBeautyAndColorStage(GLuint input, int* output, int width, int height);
// Stage A as the road runs it, the same image with nothing of the
// skin-beauty chain kept but its result (the road reads nothing else). A
// frame uploaded already turned (its rows in reverse order, as the flip pass
// would have turned it) skips the flip pass wherever a later pass runs.
void RenderRoadBeautyAndColorStage(GLuint input, int* output, int width, int height, bool inputTurned);
void RenderFaceShapeAndStickerStage(GLuint input, int* output, int width, int height);
// Sets a warp of stage B to one face of 68 landmarks at the current levels.
class ZemGPUImgFaceSurgery;
void SetFaceShape(ZemGPUImgFaceSurgery& warp, const std::vector<float>& points);

// Mesa builds a program's code at its first draw, which cost the host's
// first frame half a second. These draw a small frame once through the
// passes of the full default frame (skin beauty, the cool filter, a face's
// warp and the sticker pass) without reading or changing any setting, result
// or sticker state, and leave the texture units empty; the passes' targets
// are remade at the first frame's size.
void WarmUpDefaultFramePasses();
void WarmUpBeautyAndColorPasses(GLuint input, int* output, int width, int height);
void WarmUpFaceShapeAndStickerPasses(GLuint input, GLuint stickerTexture, int width, int height);
