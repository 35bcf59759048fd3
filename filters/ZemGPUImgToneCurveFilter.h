// The common part of the colour filters whose fragment text samples one
// curve texture, "curve", on unit 3: the texture is built on the first draw
// in a context from the subclass's curves, bound for each draw, unbound after
// it and deleted with the program.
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

  // Builds the curve texture once; it is left bound on unit 3.
  void CreateCurveTexture();

  std::string filterFragmentShaderSource;
  GLint curveUniformLocation = -1;
  GLuint curveTexture;

 protected:
  ZemGPUImgToneCurveFilter(const std::string& fragmentShaderSource, CurveTexels (*makeCurveTexels)());

 private:
  CurveTexels (*makeCurveTexels_)();
  GLenum curveTarget_ = GL_TEXTURE_2D;  // 1-D for a single row
};
