#include "filters/ZemGPUImgToneCurveFilter.h"

namespace {

constexpr int kCurveUnit = 3;

}  // namespace

ZemGPUImgToneCurveFilter::ZemGPUImgToneCurveFilter(const std::string& fragmentShaderSource,
                                                   CurveTexels (*makeCurveTexels)())
    : filterFragmentShaderSource(fragmentShaderSource), curveTexture(0), makeCurveTexels_(makeCurveTexels) {
  // Each pixel reads its own input texel only, and writes every pixel.
  bSamplesInputAtTexelCentres = true;
  bDrawCoversTarget = true;
}

ZemGPUImgToneCurveFilter::~ZemGPUImgToneCurveFilter() { ZemGPUImgToneCurveFilter::ReleaseGLResources(); }

void ZemGPUImgToneCurveFilter::CreateCurveTexture() {
  if (curveTexture) return;
  const CurveTexels texels = makeCurveTexels_();
  curveTarget_ = texels.Target();
  curveTexture = texels.CreateTextureOnUnit(kCurveUnit);
}

void ZemGPUImgToneCurveFilter::SetShaderParams(GLuint texture, bool isRGBOrBGR) {
  InitProgram(vertexShaderSource, filterFragmentShaderSource);
  CreateCurveTexture();
  curveUniformLocation = UniformLocation("curve");
  BindCurveTexture(program, "curve", curveTarget_, curveTexture, kCurveUnit);
  BindInputTexture(texture, isRGBOrBGR);
}

void ZemGPUImgToneCurveFilter::DrawQuad() {
  ZemGPUImgBaseFilter::DrawQuad();
  UnbindCurveTexture(curveTarget_, kCurveUnit);
}

void ZemGPUImgToneCurveFilter::ReleaseGLResources() {
  ZemGPUImgBaseFilter::ReleaseGLResources();
  DeleteTextureName(curveTexture);
}
