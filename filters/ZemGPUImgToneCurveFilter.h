// The common part of the colour filters whose fragment text samples a curve
// texture, "curve", on unit 3, and may sample a second one, "curve2", on unit
// 4: the textures are built on the first draw in a context from the
// subclass's curves, bound for each draw, unbound after it and deleted with
// the program.
#pragma once
#include <string>

#include "gpuimg/CurveTexels.h"
#include "gpuimg/ZemGPUImgBaseFilter.h"

class ZemGPUImgToneCurveFilter : public ZemGPUImgBaseFilter {
 public:
  ~ZemGPUImgToneCurveFilter();

  void ReleaseGLResources() override;
  void SetShaderParams(GLuint inputTexture, bool isRGBOrBGR) override;
  void DrawQuad() override;

  // Builds the curve textures once; they are left bound on units 3 and 4.
  void CreateCurveTexture();
  // The filter as a stage another pass can run (see
  // SingleStageFragmentShader): `vec4 colourCurves(vec4 c)`, reading its
  // one single-row curve through the 1-D sampler "colourCurve"; null for a
  // filter without one.
  virtual const char* StageShader() const { return nullptr; }
  // The stage's inputs on a current program made with its text: the curve,
  // built first where there is none, bound on unit.
  void SetStageInputs(GLuint stageProgram, int unit);

  std::string filterFragmentShaderSource;
  GLint curveUniformLocation = -1;
  GLuint curveTexture;
  GLuint curve2Texture = 0;  // stays 0 for a filter of one texture

 protected:
  ZemGPUImgToneCurveFilter(const std::string& fragmentShaderSource, CurveTexels (*makeCurveTexels)(),
                           CurveTexels (*makeCurve2Texels)() = nullptr);

 private:
  CurveTexels (*makeCurveTexels_)();
  CurveTexels (*makeCurve2Texels_)();
  GLenum curveTarget_ = GL_TEXTURE_2D;  // 1-D for a single row
  GLenum curve2Target_ = GL_TEXTURE_2D;
};
