// Recolouring through a 512 x 512 lookup image of 8 x 8 tiles (one per blue
// level, red across and green down each tile), mixed with the input by
// blendFactor.
#pragma once
#include <string>

#include "gpuimg/ZemGPUImgBaseFilter.h"

class ZemGPUImgLookupBaseFilter : public ZemGPUImgBaseFilter {
 public:
  ZemGPUImgLookupBaseFilter();
  ~ZemGPUImgLookupBaseFilter();

  void ReleaseGLResources() override;
  void SetShaderParams(GLuint inputTexture, bool isRGBOrBGR) override;
  // Slot 4: where the lookup image is read from.
  virtual void GetLookupImagePath(std::string* path);

  // Reads and uploads the lookup image while there is no texture; a failed
  // read is tried again on the next call, and until one succeeds the pass
  // leaves the frame as it is.
  void LoadLookupTexture();
  // The stage text the pass is made of (SingleStageFragmentShader, function
  // "lookUp"), for programs that chain it with other stages.
  static const char* StageShader();
  // Sets the stage's inputs on a current program made with StageShader,
  // the lookup image on tableUnit.
  void SetStageInputs(GLuint stageProgram, int tableUnit);

  std::string filterFragmentShaderSource;
  GLint blendFactorUniformLocation = -1;
  GLint inputImageTexture2UniformLocation = -1;
  GLuint lookupTexture;
  // Share of the looked-up colour; the owner writes it before each render.
  float blendFactor;
};
