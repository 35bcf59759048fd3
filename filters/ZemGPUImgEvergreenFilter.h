// Colour filter "evergreen": saturation raised everywhere and most in the
// greens, then a master curve on every channel and curves of their own on
// red and blue.
#pragma once
#include <string>

#include "gpuimg/ZemGPUImgBaseFilter.h"

class ZemGPUImgEvergreenFilter : public ZemGPUImgBaseFilter {
 public:
  ZemGPUImgEvergreenFilter();
  ~ZemGPUImgEvergreenFilter();

  void ReleaseGLResources() override;
  void SetShaderParams(GLuint inputTexture, bool isRGBOrBGR) override;
  void DrawQuad() override;

  std::string filterFragmentShaderSource;
  GLint curveUniformLocation = -1;
  GLuint curveTexture;

 private:
  // Builds the 256 x 1 curve texture once; it is left bound on unit 3.
  void CreateCurveTexture();
};
