// Single-pass skin smoother: a high-pass of the green channel over a ring of
// twenty neighbours, sharpened by repeated hard-light, lightens the image by
// an amount that grows with the level and the pixel's brightness.
#pragma once
#include <string>

#include "gpuimg/ZemGPUImgBaseFilter.h"

class ZemGLImgBeautifyFilter : public ZemGPUImgBaseFilter {
 public:
  ZemGLImgBeautifyFilter();

  void SetShaderParams(GLuint inputTexture, bool isRGBOrBGR) override;
  // Uploads "params" for levels 0 to 5; any other level uploads nothing and
  // the program keeps its last value.
  void ApplyLevel();

  std::string filterFragmentShaderSource;
  // Smoothing level 0 to 5, read at every SetShaderParams.
  int level;
  GLint singleStepOffsetUniformLocation = -1;
  GLint paramsUniformLocation = -1;
};
