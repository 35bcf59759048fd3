// Whitening: every channel through a tone curve that lifts the dark end, then
// overlay-blended with a slightly desaturated copy of the input.
#pragma once
#include <string>

#include "gpuimg/ZemGPUImgBaseFilter.h"

class ZemGPUImgLightingFilter : public ZemGPUImgBaseFilter {
 public:
  ZemGPUImgLightingFilter();
  ~ZemGPUImgLightingFilter();

  void ReleaseGLResources() override;
  void SetShaderParams(GLuint inputTexture, bool isRGBOrBGR) override;
  void DrawQuad() override;

  // Builds the 256 x 1 curve texture on unit 3 once; it stays bound there.
  void CreateCurveTexture();
  // The stage text the pass is made of (SingleStageFragmentShader, function
  // "whiten"), for programs that chain it with other stages.
  static const char* StageShader();
  // Sets the stage's inputs on a current program made with StageShader,
  // the curve texture on curveUnit.
  void SetStageInputs(GLuint stageProgram, int curveUnit);
  // The texels of the curve texture, RGBA, entry 0 first.
  static void CurveTexels(unsigned char rgba[256 * 4]);

  std::string filterFragmentShaderSource;
  GLint whitelevelUniformLocation = -1;
  GLint curveUniformLocation = -1;
  GLuint curveTexture;
  // Overlay strength; the owner writes it before each render.
  float whitelevel;
};
