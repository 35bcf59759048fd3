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
  // Off, only the chain's result is kept, for a caller that reads nothing
  // else of it: the smoothing's first pass draws into the target of the
  // chain's last pass, which writes it later, the mask's blur ends in the
  // detected mask's target, and the chained pass writes its last stage
  // alone; with the colour stage last the smoothed frame goes into ruddy
  // tone's target. The result is the same image either way.
  bool bKeepStageResults = true;
  // A target the caller lends for the smoothed frame (null: the second
  // smoothing pass's own), which the caller writes after the chain and reads
  // nothing of before; not used while the colour stage runs with only the
  // result kept. A target holding the chain's input is never drawn into.
  GPUImgFrameBuffer* lentSmoothedTarget = nullptr;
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
  void PrepareBlend(GLuint input, int stages, int width, int height);
  // Where the smoothing's two passes draw.
  GPUImgFrameBuffer& AlongXTarget(GLuint input, int stages);
  GPUImgFrameBuffer& SmoothedTarget(GLuint input, int stages);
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
