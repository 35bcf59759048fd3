// Pass-through filter that mirrors its input vertically, horizontally or both.
#pragma once
#include "gpuimg/ZemGPUImgBaseFilter.h"

class ZemGPUImgFlipFilter : public ZemGPUImgBaseFilter {
 public:
  // Mirrored or not, every pixel reads one texel centre of its input.
  ZemGPUImgFlipFilter() {
    bSamplesInputAtTexelCentres = true;
    bDrawCoversTarget = true;
  }
  void DrawQuad() override;

  // Set by the owner before each render.
  bool bFlipHorizontal = false;
  bool bFlipVertical = false;
};
