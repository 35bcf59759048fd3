/*
 * Grades the frame with a shader whose costly inputs are prepared beforehand and kept: two tone
 * curves folded into one table, and a mask image stretched to the viewport's size. DrawQuad makes
 * sure curve and mask exist, then chooses between the graded draw and a plain pass-through,
 * depending on whether the mask loaded. SetShaderParams renews the stretched mask when the
 * viewport's size has changed, then binds everything to the program. The textures last until
 * ReleaseGLResources, after which the next draw builds them again.
 */
#include "filters/ZemGPUImgHealthyFilter.h"

#include <cstring>
#include <vector>

#include "filters/HsvShaderFunctions.h"
#include "gpuimg/CurveTexels.h"
#include "gpuimg/GLTexture.h"
#include "gpuimg/PngLoader.h"
#include "gpuimg/SamplerObjects.h"
#include "gpuimg/ZemImgUtil.h"
#include "sdk/SdkGlobals.h"

namespace {

// The overlay's factors are doubled in advance: green 0.61176 gives 2 x 0.61176 = 1.22352 below
// 0.5, and 2 x (1 - 0.61176) = 0.77648 from 0.5 up. The mask factor runs from 0.738 at black to
// 0.738 + 0.26462 = 1.00262 at white, so a white mask texel leaves the colour practically as it
// was.
const char* const kHealthyFragmentShader = R"(
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform sampler1D curve;
uniform sampler2D mask;
uniform float texelWidthOffset;
uniform float texelHeightOffset;
uniform bool isRGBOrBGR;

// The share of the saturation taken off at hue h.
float saturationCut(float h)
{
    if (h >= 0.125 && h <= 0.208)
        return 0.06;
    if (h >= 0.208 && h < 0.292)
        return 0.06 / 0.0833 * (h - 0.208);
    if (h > 0.042 && h <= 0.125)
        return 0.06 / 0.0833 * (0.125 - h);
    return 0.0;
}

void main()
{
    vec4 t0 = texture2D(mask, textureCoordinate);
    vec3 c = texture2D(inputImageTexture, textureCoordinate).rgb;
    vec2 hv = hueAndValue(c);
    c = saturationScaled(c, hv.y, 1.0 - saturationCut(hv.x));
    // A screen blend of c with itself at 0.275: c + 0.275 (c - c c).
    c = c * (1.275 - 0.275 * c);
    // An overlay of (1, 0.61176, 0.25098) at 0.04.
    vec3 overlaid = mix(c * vec3(2.0, 1.22352, 0.50196), 1.0 - (1.0 - c) * vec3(0.0, 0.77648, 1.49804), step(0.5, c));
    c = mix(c, overlaid, 0.04);
    // A multiply by the mask (times 1.01) at 0.262.
    c = c * (0.738 + 0.26462 * t0.rgb);
    // Both tone curves, folded into one lookup per channel.
    vec4 c6 = vec4(foldedCurves(curve, 256.0, c), 1.0);
    if (isRGBOrBGR)
        gl_FragColor = c6;
    else
        gl_FragColor = c6.bgra;
}
)";

const CurveKnot kFirstCurveKnots[] = {{0, 0},     {23, 20},   {48, 43},   {67, 62},   {93, 90},   {101, 99}, {127, 128},
                                      {146, 149}, {168, 172}, {191, 195}, {230, 232}, {241, 242}, {255, 255}};
const char* const kSecondCurveHex =
    "000000000000000000020304050708090c0d0e0f1011131415161718191a1b1e1f2021222324252627292a2b2c2d2f3031323334"
    "35363738393a3c3d3e404142434445464748494a4b4c4d4e505152535455565758595a5b5c5d5e606162636465666768696a6b6c"
    "6d6e707172737475767778797a7b7c7d7e808182838485868788898a8b8c8d8e8f909192939495969798999a9b9c9e9fa0a1a2a3"
    "a4a5a6a7a8a8a9aaabadaeafb0b1b2b3b4b5b6b7b8b9babbbdbdbebfc0c1c2c3c4c5c6c7c8c9cacccdcececfd0d1d2d3d4d5d6d7"
    "d8d9dbdcdddddedfe0e1e2e3e4e5e6e7e8eaebebecedeeeff0f1f2f3f4f5f6f7f9f9fafbfcfdfeffffffffffffffffff";

// SetShaderParams binds on these units and DrawQuad clears them again, so both must go by the same
// constants.
constexpr int kCurveUnit = 3;
constexpr int kMaskUnit = 4;

// The first curve then the second, on every channel.
CurveTexels HealthyCurveTexels() {
  const ToneCurve first = ToneCurve::FromKnots(kFirstCurveKnots), second = ToneCurve::FromHex(kSecondCurveHex);
  CurveTexels texels(1);
  // The second curve takes the first one's result directly, so the shader needs a single lookup
  // per channel instead of two in a row.
  for (int channel = 0; channel < 3; ++channel)
    texels.PutFolded(0, channel, [&](double x) { return second(first(x)); });
  return texels;
}

// The mask goes up as opaque RGBA: an RGBA file loses its alpha (so the
// result stays opaque, as with an RGB file) instead of having its bytes read
// as RGB triples, which would shear the mask.
void UploadMask(const ZemImgUtil::Mat& image, GLuint* texture) {
  // Returning here leaves the texture name at 0, which DrawQuad takes as the sign to draw the
  // frame unchanged.
  if (image.rows == 0 || image.cols == 0 || !ZemImgUtil::FitsInTexture(image.cols, image.rows)) return;
  // The cast comes first so that the whole product is computed in size_t and not in int.
  std::vector<unsigned char> rgba(static_cast<size_t>(image.rows) * image.cols * 4);
  if (image.channels == 4) {
    // One copy of rows x cols x 4 bytes, which relies on the image's rows lying back to back
    // without padding.
    std::memcpy(rgba.data(), image.data, rgba.size());
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  } else {
    ZemImgUtil::RgbToRgbaRows(image.data, rgba.data(), image.cols, image.rows, false);
  }
  // Clamping keeps the linear stretch from mixing the opposite edge of the mask into the frame's
  // borders.
  UploadTexture(GL_RGBA, GL_CLAMP_TO_EDGE, rgba.data(), image.cols, image.rows, texture);
}

}  // namespace

// The helper texts stand in front because GLSL wants a function declared before its use, and the
// main text calls hueAndValue, saturationScaled and foldedCurves.
ZemGPUImgHealthyFilter::ZemGPUImgHealthyFilter()
    : filterFragmentShaderSource(std::string(kHsvShaderFunctions) + kFoldedCurveShaderFunctions +
                                 kHealthyFragmentShader),
      curveTexture(0),
      maskTexture(0) {
  // Each pixel reads its own input texel and its own texel of the stretched
  // mask only, and writes every pixel.
  bSamplesInputAtTexelCentres = true;
  bDrawCoversTarget = true;
}

ZemGPUImgHealthyFilter::~ZemGPUImgHealthyFilter() { ZemGPUImgHealthyFilter::ReleaseGLResources(); }

void ZemGPUImgHealthyFilter::CreateCurveAndMaskTextures() {
  // The curve's name guards the mask too: once it is set, a mask that failed to load costs no
  // further file access on later draws.
  if (curveTexture) return;
  curveTexture = HealthyCurveTexels().CreateTextureOnUnit(kCurveUnit);
  ZemImgUtil::Mat image;
  LoadPngToMat(&image, g_resForShaderDirectory + "/healthy_mask_1.png");
  glActiveTexture(GL_TEXTURE0 + kMaskUnit);
  UploadMask(image, &maskTexture);
}

// Renders the mask stretched over a target of the viewport's size, once per
// size: the filter then reads one texel of it at its centre, with nearest
// sampling, instead of filtering four of the mask at every pixel. The
// stretch draws with the mask's own linear filter (unit 0 lent no sampler)
// and gives back the framebuffer it found bound.
GLuint ZemGPUImgHealthyFilter::StretchedMask() {
  GLint viewport[4] = {0, 0, 0, 0}, framebuffer = 0;
  glGetIntegerv(GL_VIEWPORT, viewport);
  // Both sides must match: going from 720 x 1280 to 1280 x 720 draws the stretch again. The name
  // is tested first, so sizes left over from before a release do no harm.
  if (stretchedMaskTexture_ && viewport[2] == stretchedWidth_ && viewport[3] == stretchedHeight_)
    return stretchedMaskTexture_;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
  const bool samplerObjects = SamplerObjectsExist();
  GLint unitZeroSampler = 0;
  glActiveTexture(GL_TEXTURE0);
  if (samplerObjects) {
    // GL_SAMPLER_BINDING answers for the active unit, so unit 0 has to be selected before this
    // query. A sampler object left there would override the mask texture's own filtering during
    // the stretch.
    glGetIntegerv(GL_SAMPLER_BINDING, &unitZeroSampler);
    glBindSampler(0, 0);
  }
  int stretched = 0;
  maskStretch.RenderToTexture(maskTexture, &stretched, viewport[2], viewport[3]);
  if (samplerObjects) glBindSampler(0, static_cast<GLuint>(unitZeroSampler));
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
  stretchedMaskTexture_ = static_cast<GLuint>(stretched);
  stretchedWidth_ = viewport[2];
  stretchedHeight_ = viewport[3];
  return stretchedMaskTexture_;
}

void ZemGPUImgHealthyFilter::SetShaderParams(GLuint texture, bool isRGBOrBGR) {
  CreateCurveAndMaskTextures();
  // The stretch is a draw of another filter, so it has to be over before InitProgram: the
  // glUniform calls below write to whichever program is current.
  const GLuint stretchedMask = maskTexture ? StretchedMask() : 0;
  InitProgram(vertexShaderSource, filterFragmentShaderSource);
  curveUniformLocation = UniformLocation("curve");
  maskUniformLocation = UniformLocation("mask");
  SetTexelOffsetUniforms(texelWidthOffsetUniformLocation, texelHeightOffsetUniformLocation);
  if (curveTexture) BindCurveTexture(program, "curve", GL_TEXTURE_1D, curveTexture, kCurveUnit);
  // Without a mask the sampler stays unbound, and DrawQuad does not use this program then.
  if (stretchedMask) {
    maskSampler.Bind(kMaskUnit, stretchedMask, stretchedWidth_, stretchedHeight_);
    glUniform1i(maskUniformLocation, kMaskUnit);
  }
  BindInputTexture(texture, isRGBOrBGR);
}

void ZemGPUImgHealthyFilter::DrawQuad() {
  // Needed before the branch, since maskTexture decides it and is still 0 ahead of the first load.
  CreateCurveAndMaskTextures();
  if (maskTexture) {
    ZemGPUImgBaseFilter::DrawQuad();
  } else {
    // The pass-through is a filter with its own input field, so it is handed the current texture
    // at each draw.
    passThroughFilter.inputTexture = inputTexture;
    passThroughFilter.DrawQuad();
  }
  UnbindCurveTexture(GL_TEXTURE_1D, kCurveUnit);
  // A sampler object left on the unit would go on overriding the filtering of whatever texture is
  // bound there next.
  maskSampler.Unbind();
  UnbindExtraTexture(kMaskUnit);
}

void ZemGPUImgHealthyFilter::ReleaseGLResources() {
  ZemGPUImgBaseFilter::ReleaseGLResources();
  DeleteTextureName(curveTexture);
  DeleteTextureName(maskTexture);
  passThroughFilter.ReleaseGLResources();
  maskStretch.ReleaseGLResources();
  maskSampler.Release();
  // This is only a copy of the name of maskStretch's target, which went with maskStretch's release
  // above; it is cleared, not deleted, so that StretchedMask draws anew.
  stretchedMaskTexture_ = 0;
}
