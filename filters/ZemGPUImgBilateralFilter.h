// Two-dimensional edge-preserving smoothing: each pixel becomes a mean of a
// square of neighbours, weighted by distance and, far more, by colour
// likeness. The factor sets the square's size, one tap at the default 8.
#pragma once
#include <string>

#include "gpuimg/ZemGPUImgBaseFilter.h"

class ZemGPUImgBilateralFilter : public ZemGPUImgBaseFilter {
 public:
  ZemGPUImgBilateralFilter();

  void SetShaderParams(GLuint inputTexture, bool isRGBOrBGR) override;

  std::string filterFragmentShaderSource;
  // 0 to 100: up to 19 x 19 taps at 100. Read at every SetShaderParams.
  float distanceNormalizationFactor;
  GLint distanceNormalizationFactorUniformLocation = -1;
  GLint texelWidthOffsetUniformLocation = -1;
  GLint texelHeightOffsetUniformLocation = -1;
};
