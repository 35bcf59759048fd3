// Colour filter "nostalgia": a soft glow from a diagonal blur screened over
// the frame, darkened by an overlay of black, then fifteen tone-curve lookups
// that lift the blacks and tint the tones.
#pragma once
#include <string>

#include "gpuimg/TexelCentreSampler.h"
#include "gpuimg/ZemGPUImgBaseFilter.h"

class ZemGPUImgNostalgiaFilter : public ZemGPUImgBaseFilter {
 public:
  ZemGPUImgNostalgiaFilter();
  ~ZemGPUImgNostalgiaFilter();

  void ReleaseGLResources() override;
  void SetShaderParams(GLuint inputTexture, bool isRGBOrBGR) override;
  void DrawQuad() override;

  std::string filterFragmentShaderSource;
  GLint blurSizeUniformLocation = -1;
  GLint texelHeightOffsetUniformLocation = -1;
  GLint texelWidthOffsetUniformLocation = -1;
  GLint curveUniformLocation = -1;
  GLuint curveTexture;
  // Blur step in texels.
  float blurSize;

 private:
  // Builds the curve texture once (unit 3 active).
  void CreateCurveTexture();

  TexelCentreSampler centreSampler;  // the input once more, for the centre tap
};
