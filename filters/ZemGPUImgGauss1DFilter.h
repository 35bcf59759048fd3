// One pass of the skin mask's blur: 21 taps along x or y.
#pragma once
#include <string>

#include "gpuimg/ZemGPUImgBaseFilter.h"

class ZemGPUImgGauss1DFilter : public ZemGPUImgBaseFilter {
 public:
  static constexpr int kTapCount = 21;

  ZemGPUImgGauss1DFilter();

  void SetShaderParams(GLuint inputTexture, bool isRGBOrBGR) override;

  std::string filterFragmentShaderSource;
  GLint gaussNumArrayUniformLocation = -1;
  GLint texelWidthOffsetUniformLocation = -1;
  GLint texelHeightOffsetUniformLocation = -1;
  GLint bVerticalOrHorizonalUniformLocation = -1;
  GLint gaussKenelUsedNumUniformLocation = -1;
  // Centre weight, then the weights of distance 1 to 20.
  float weights[kTapCount];
  // true: blur along x; false: along y. Written by the owner before a pass.
  bool bVerticalOrHorizonal;
  int tapCount;

 private:
  void BuildWeights();
};
