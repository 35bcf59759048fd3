// The skin-beauty chain: separable bilateral smoothing blended in through a
// soft skin mask, then whitening and the ruddy lookup, each stage skipped
// when its level is 0. Its own program is the blend pass.
#pragma once
#include <string>
#include <vector>

#include "filters/ZemGPUImgBilateral1DFilter.h"
#include "filters/ZemGPUImgFairytaleLookupFilter.h"
#include "filters/ZemGPUImgGauss1DFilter.h"
#include "filters/ZemGPUImgLightingFilter.h"
#include "filters/ZemGPUImgSkinDetectFilter.h"
#include "filters/ZemGPUImgToneCurveFilter.h"
#include "gpuimg/ZemGPUImgBaseFilter.h"

class ZemGPUImgSkinBeautifyFilter : public ZemGPUImgBaseFilter {
 public:
  // The per-pixel stages after the smoothing passes, as bits.
  static constexpr int kBlendStage = 1;
  static constexpr int kWhiteningStage = 2;
  static constexpr int kRuddyStage = 4;
  // The colour filter run on the chain's result, as the last stage.
  static constexpr int kColourStage = 8;

  ZemGPUImgSkinBeautifyFilter();
  ~ZemGPUImgSkinBeautifyFilter();

  // Releases the blend pass's objects, then every embedded filter's.
  void ReleaseGLResources() override;
  // The blend pass's inputs: the frame on unit 0, the smoothed frame on unit
  // 3 and the skin mask on unit 4.
  void SetShaderParams(GLuint inputTexture, bool isRGBOrBGR) override;
  // Runs the stages whose level is above 0, then followingColourFilter, and
  // returns the last pass's texture, or inputTexture itself when none ran.
  // Two or more of blend, whitening, ruddy tone and the colour filter run as
  // one pass that writes each one's result into that pass's own target.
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
  // A colour filter the owner wants run on the chain's result, null for
  // none: one with a stage text runs inside the chained pass, saving a
  // frame-sized pass; any other runs after the chain as its own pass.
  ZemGPUImgToneCurveFilter* followingColourFilter = nullptr;

  ZemGPUImgLightingFilter lightingFilter;
  ZemGPUImgSkinDetectFilter skinDetectFilter;
  ZemGPUImgGauss1DFilter maskGaussFilterX;
  ZemGPUImgGauss1DFilter maskGaussFilterY;
  ZemGPUImgFairytaleLookupFilter fairytaleFilter;
  ZemGPUImgBilateral1DFilter bilateralFilterX;
  ZemGPUImgBilateral1DFilter bilateralFilterY;

  // Blend, whitening and ruddy tone in one pass where two or more run; off,
  // each runs a pass of its own (the same image either way).
  bool bChainPerPixelStages = true;
  // Programs of the chained pass, by its stage bits.
  GLuint chainedPrograms[16] = {};
  // The colour stage text the programs with the colour bit were made with.
  const char* chainedColourStage = nullptr;
  // Framebuffer the chained pass draws through, its targets the stages' own.
  GLuint chainedFramebuffer = 0;
  // The blend reads the smoothed frame at its texel centres, as it reads the
  // input.
  TexelCentreSampler smoothedSampler;

 private:
  // The blend stage's inputs on a current program made with its text.
  void SetBlendStageInputs(GLuint stageProgram);
  // The smoothing passes and the skin mask the blend reads.
  void PrepareBlend(GLuint input, int width, int height);
  // The skin mask of input at a third of the frame size, blurred.
  GLuint RenderSkinMask(GLuint input, int width, int height);
  GLuint RenderStagesApart(GLuint input, int stages, int width, int height);
  // The chained pass; false when it cannot run and the separate passes must.
  bool RenderChained(GLuint input, int stages, int width, int height, GLuint* result);
  std::vector<ZemGPUImgBaseFilter*> StagePasses(int stages);
  bool BindChainedTargets(const std::vector<ZemGPUImgBaseFilter*>& passes);
  void UnbindChainedTargets(size_t count);
  GLuint ChainedProgram(int stages);
  void DrawChained(GLuint chained, GLuint input, int stages, int width, int height);
  void LeaveUnitsAsTheSeparatePassesDo(int stages, const GLint heldBefore[3]);
};
