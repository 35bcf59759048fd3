// Colour filter "crayon": every pixel divided, channel by channel, by the
// brightest value of its 5 x 5 neighbourhood (flat areas turn light, edges
// stay dark), then its brightness replaced by a power of its grey value while
// its colour (I and Q of YIQ) stays.
#pragma once
#include <string>

#include "gpuimg/ZemGPUImgBaseFilter.h"

class ZemGPUImgCrayonFilter : public ZemGPUImgBaseFilter {
 public:
  ZemGPUImgCrayonFilter();
  ~ZemGPUImgCrayonFilter();

  void SetShaderParams(GLuint inputTexture, bool isRGBOrBGR) override;

  std::string filterFragmentShaderSource;
  GLint singleStepOffsetUniformLocation = -1;
  GLint strengthUniformLocation = -1;
  // Exponent of the grey value that becomes the brightness.
  float strength;
};
