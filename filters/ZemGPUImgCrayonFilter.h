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

  void ReleaseGLResources() override;
  // Also renders the first of the two passes (see the .cpp).
  void SetShaderParams(GLuint inputTexture, bool isRGBOrBGR) override;
  void DrawQuad() override;

  std::string filterFragmentShaderSource;
  GLint singleStepOffsetUniformLocation = -1;
  // Exponent of the grey value that becomes the brightness; a change takes
  // effect at the next draw, which rebuilds the program.
  float strength;

  // The first pass: each pixel's maximum over its row's samples.
  class RowMaximaPass : public ZemGPUImgBaseFilter {
   public:
    void SetShaderParams(GLuint inputTexture, bool isRGBOrBGR) override;
  };
  RowMaximaPass rowMaximaPass;

 private:
  GLuint RenderRowMaxima(GLuint inputTexture);

  float programStrength_ = 0.0f;
};
