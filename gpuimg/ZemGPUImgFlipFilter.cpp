/*
 * Selects the program before the mirrored draw, which needs it current.
 */
#include "gpuimg/ZemGPUImgFlipFilter.h"

void ZemGPUImgFlipFilter::DrawQuad() {
  SetShaderParams(inputTexture, true);
  DrawQuadFlipped(bFlipVertical, bFlipHorizontal);
}
