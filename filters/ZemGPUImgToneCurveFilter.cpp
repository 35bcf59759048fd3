/*
 * Runs a colour shader whose curves come from one or two lookup textures. SetShaderParams readies
 * the program, builds the textures when the first name is 0 and binds them; DrawQuad then draws
 * and unbinds them. SetStageInputs instead lends the first curve to another pass's program.
 * ReleaseGLResources zeroes both names, so the next set-up builds the textures again.
 */
#include "filters/ZemGPUImgToneCurveFilter.h"

namespace {

constexpr int kCurveUnit = 3;
constexpr int kCurve2Unit = 4;

}  // namespace

ZemGPUImgToneCurveFilter::ZemGPUImgToneCurveFilter(const std::string& fragmentShaderSource,
                                                   CurveTexels (*makeCurveTexels)(),
                                                   CurveTexels (*makeCurve2Texels)())
    : filterFragmentShaderSource(fragmentShaderSource),
      curveTexture(0),
      makeCurveTexels_(makeCurveTexels),
      makeCurve2Texels_(makeCurve2Texels) {
  // Each pixel reads its own input texel only, and writes every pixel.
  bSamplesInputAtTexelCentres = true;
  bDrawCoversTarget = true;
}

// Deletes GL names, so a GL context that owns them must be current here. A subclass's override of
// ReleaseGLResources does not run from this point.
ZemGPUImgToneCurveFilter::~ZemGPUImgToneCurveFilter() { ZemGPUImgToneCurveFilter::ReleaseGLResources(); }

void ZemGPUImgToneCurveFilter::CreateCurveTexture() {
  // The first name stands for both textures, so the two must be made and released together.
  if (curveTexture) return;
  const CurveTexels texels = makeCurveTexels_();
  curveTarget_ = texels.Target();
  curveTexture = texels.CreateTextureOnUnit(kCurveUnit);
  if (!makeCurve2Texels_) return;
  // Made with unit 3 active, as the first.
  const CurveTexels texels2 = makeCurve2Texels_();
  curve2Target_ = texels2.Target();
  curve2Texture = texels2.CreateTextureOnUnit(kCurveUnit);
}

void ZemGPUImgToneCurveFilter::SetShaderParams(GLuint texture, bool isRGBOrBGR) {
  InitProgram(vertexShaderSource, filterFragmentShaderSource);
  CreateCurveTexture();
  curveUniformLocation = UniformLocation("curve");
  // Bound again even when just built: making the second texture on unit 3 can displace the first
  // one there, and DrawQuad unbinds both after each draw.
  BindCurveTexture(program, "curve", curveTarget_, curveTexture, kCurveUnit);
  if (curve2Texture) BindCurveTexture(program, "curve2", curve2Target_, curve2Texture, kCurve2Unit);
  BindInputTexture(texture, isRGBOrBGR);
}

void ZemGPUImgToneCurveFilter::SetStageInputs(GLuint stageProgram, int unit) {
  CreateCurveTexture();
  BindCurveTexture(stageProgram, "colourCurve", curveTarget_, curveTexture, unit);
}

void ZemGPUImgToneCurveFilter::DrawQuad() {
  ZemGPUImgBaseFilter::DrawQuad();
  UnbindCurveTexture(curveTarget_, kCurveUnit);
  if (curve2Texture) UnbindCurveTexture(curve2Target_, kCurve2Unit);
}

void ZemGPUImgToneCurveFilter::ReleaseGLResources() {
  ZemGPUImgBaseFilter::ReleaseGLResources();
  DeleteTextureName(curveTexture);
  DeleteTextureName(curve2Texture);
}
