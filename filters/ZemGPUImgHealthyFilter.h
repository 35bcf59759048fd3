// Colour filter "healthy": yellow and neighbouring hues a little less
// saturated, a screen-blend lift, a faint orange overlay, darkening through
// the mask image "healthy_mask_1.png" stretched over the frame, then two tone
// curves on every channel.
#pragma once
#include <string>

#include "gpuimg/TexelCentreSampler.h"
#include "gpuimg/ZemGPUImgBaseFilter.h"

class ZemGPUImgHealthyFilter : public ZemGPUImgBaseFilter {
 public:
  ZemGPUImgHealthyFilter();
  ~ZemGPUImgHealthyFilter();

  void ReleaseGLResources() override;
  void SetShaderParams(GLuint inputTexture, bool isRGBOrBGR) override;
  // Without a mask the frame is drawn through unchanged.
  void DrawQuad() override;

  // Builds the 256 x 1 curve texture and reads the mask, both once until the
  // next release: a mask that could not be read is not tried again before.
  void CreateCurveAndMaskTextures();

  std::string filterFragmentShaderSource;
  GLint texelHeightOffsetUniformLocation = -1;
  GLint texelWidthOffsetUniformLocation = -1;
  GLint curveUniformLocation = -1;
  GLint maskUniformLocation = -1;
  GLuint curveTexture;
  GLuint maskTexture;
  // Draws the frame unchanged while there is no mask to darken through.
  ZemGPUImgBaseFilter passThroughFilter;

 private:
  GLuint StretchedMask();

  ZemGPUImgBaseFilter maskStretch;  // draws the mask over a frame-sized target
  TexelCentreSampler maskSampler;   // reads that target at texel centres
  GLuint stretchedMaskTexture_ = 0;  // maskStretch's target, 0 until drawn
  int stretchedWidth_ = 0;
  int stretchedHeight_ = 0;
};
