// Colour filter "cool": every channel through a curve of its own, then a
// shared second curve, stretched, with 54.9 % of the unfiltered colour mixed
// back in.
#pragma once
#include <string>

#include "gpuimg/ZemGPUImgBaseFilter.h"

class ZemGPUImgCoolFilter : public ZemGPUImgBaseFilter {
 public:
  ZemGPUImgCoolFilter();
  ~ZemGPUImgCoolFilter();

  void ReleaseGLResources() override;
  void SetShaderParams(GLuint inputTexture, bool isRGBOrBGR) override;
  void DrawQuad() override;

  // Builds the 256 x 2 curve texture once; it is left bound on unit 3.
  void CreateCurveTexture();

  std::string filterFragmentShaderSource;
  GLint curveUniformLocation = -1;
  GLuint curveTexture;
};
