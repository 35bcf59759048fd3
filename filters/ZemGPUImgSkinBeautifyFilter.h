// The skin-beauty chain: separable bilateral smoothing blended in through a
// soft skin mask, then whitening and the ruddy lookup, each stage skipped
// when its level is 0. Its own program is the blend pass.
#pragma once
#include <string>

#include "filters/ZemGPUImgBilateral1DFilter.h"
#include "filters/ZemGPUImgFairytaleLookupFilter.h"
#include "filters/ZemGPUImgGauss1DFilter.h"
#include "filters/ZemGPUImgLightingFilter.h"
#include "filters/ZemGPUImgSkinDetectFilter.h"
#include "gpuimg/ZemGPUImgBaseFilter.h"

class ZemGPUImgSkinBeautifyFilter : public ZemGPUImgBaseFilter {
 public:
  ZemGPUImgSkinBeautifyFilter();
  ~ZemGPUImgSkinBeautifyFilter();

  // Releases the blend pass's objects, then every embedded filter's.
  void ReleaseGLResources() override;
  // The blend pass's inputs: the frame on unit 0, the smoothed frame on unit
  // 3 and the skin mask on unit 4.
  void SetShaderParams(GLuint inputTexture, bool isRGBOrBGR) override;
  // Runs the stages whose level is above 0 and returns the last pass's
  // texture, or inputTexture itself when none ran.
  int RenderToTexture(GLuint inputTexture, int* outTexture, int width, int height) override;

  std::string filterFragmentShaderSource;
  GLint firstBlendFactorUniformLocation = 0;
  GLint secondBlendFactorUniformLocation = 0;
  GLint inputImageTextureSecondUniformLocation = 0;
  GLint inputImageMaskUniformLocation = 0;
  float firstBlendFactor;
  float secondBlendFactor;
  // Textures of the embedded filters the blend reads; the chain never
  // deletes them.
  GLuint smoothedTexture;
  GLuint skinMaskTexture;
  // Levels written by the owner before each render: ruddy 0 to 1, whitening
  // and smoothing 0 to 100.
  float redFaceLevel;
  float whiteSkinLevel;
  float skinSmoothLevel;

  ZemGPUImgLightingFilter lightingFilter;
  ZemGPUImgSkinDetectFilter skinDetectFilter;
  ZemGPUImgGauss1DFilter maskGaussFilterX;
  ZemGPUImgGauss1DFilter maskGaussFilterY;
  ZemGPUImgFairytaleLookupFilter fairytaleFilter;
  ZemGPUImgBilateral1DFilter bilateralFilterX;
  ZemGPUImgBilateral1DFilter bilateralFilterY;

 private:
  // Smoothing and its blend through the skin mask; returns the blend's texture.
  GLuint RenderSmoothing(GLuint input, int width, int height);
  // The skin mask of input at a third of the frame size, blurred.
  GLuint RenderSkinMask(GLuint input, int width, int height);
};
