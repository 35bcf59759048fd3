// Colour filter "emerald": per-channel input curves, saturation raised
// everywhere and blue hues reworked, then two master curves on every channel.
#pragma once
#include <string>

#include "gpuimg/ZemGPUImgBaseFilter.h"

class ZemGPUImgEmeraldFilter : public ZemGPUImgBaseFilter {
 public:
  ZemGPUImgEmeraldFilter();
  ~ZemGPUImgEmeraldFilter();

  void ReleaseGLResources() override;
  void SetShaderParams(GLuint inputTexture, bool isRGBOrBGR) override;
  void DrawQuad() override;

  std::string filterFragmentShaderSource;
  GLint curveUniformLocation = -1;
  GLuint curveTexture;

 private:
  // Builds the 256 x 2 curve texture once; it is left bound on unit 3.
  void CreateCurveTexture();
};
