#include "filters/ZemGPUImgHealthyFilter.h"

#include "filters/HsvShaderFunctions.h"
#include "gpuimg/CurveTexels.h"
#include "gpuimg/PngLoader.h"
#include "gpuimg/ZemImgUtil.h"
#include "sdk/SdkGlobals.h"

namespace {

const char* const kHealthyFragmentShader = R"(
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform sampler1D curve;
uniform sampler2D mask;
uniform float texelWidthOffset;
uniform float texelHeightOffset;
uniform bool isRGBOrBGR;

vec4 normal(vec4 c1, vec4 c2, float alpha)
{
    return (c2 - c1) * alpha + c1;
}

vec4 multiply(vec4 c1, vec4 c2)
{
    return c1 * c2 * 1.01;
}

vec4 screen(vec4 c1, vec4 c2)
{
    return vec4(1.0) - (vec4(1.0) - c1) * (vec4(1.0) - c2);
}

float overlayChannel(float c1, float c2)
{
    if (c1 < 0.5)
        return 2.0 * c1 * c2;
    return 1.0 - 2.0 * (1.0 - c1) * (1.0 - c2);
}

vec4 overlay(vec4 c1, vec4 c2)
{
    return vec4(overlayChannel(c1.r, c2.r), overlayChannel(c1.g, c2.g), overlayChannel(c1.b, c2.b), 1.0);
}

void main()
{
    vec4 t0 = texture2D(mask, textureCoordinate);
    vec4 c = texture2D(inputImageTexture, textureCoordinate);
    vec3 hsv = rgb2hsv(c.rgb);
    float h = hsv.x;
    float s = hsv.y;
    float sF = 0.06;
    if (h >= 0.125 && h <= 0.208)
        s = s - s * sF;
    else if (h >= 0.208 && h < 0.292)
        s = s - s * sF * (abs(h - 0.208) / 0.0833);
    else if (h > 0.042 && h <= 0.125)
        s = s - s * sF * (abs(h - 0.125) / 0.0833);
    vec4 c6 = vec4(hsv2rgb(vec3(h, s, hsv.z)), 1.0);
    c6 = normal(c6, screen(c6, c6), 0.275);
    c6 = normal(c6, overlay(c6, vec4(1.0, 0.61176, 0.25098, 1.0)), 0.04);
    c6 = normal(c6, multiply(c6, t0), 0.262);
    // Both tone curves, folded into one lookup per channel.
    c6 = vec4(foldedCurves(curve, 256.0, c6.rgb), c6.a);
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

constexpr int kCurveUnit = 3;
constexpr int kMaskUnit = 4;

// The first curve then the second, on every channel.
CurveTexels HealthyCurveTexels() {
  const ToneCurve first = ToneCurve::FromKnots(kFirstCurveKnots), second = ToneCurve::FromHex(kSecondCurveHex);
  CurveTexels texels(1);
  for (int channel = 0; channel < 3; ++channel)
    texels.PutFolded(0, channel, [&](double x) { return second(first(x)); });
  return texels;
}

// The mask goes up as RGB: an RGBA file loses its alpha (so the result stays
// opaque, as with an RGB file) instead of having its bytes read as RGB
// triples, which would shear the mask.
void UploadMask(ZemImgUtil::Mat* image, GLuint* texture) {
  if (image->channels == 4) {
    ZemImgUtil::Mat rgb;
    rgb.Create(image->rows, image->cols, 2);
    ZemImgUtil::RgbaToRgb(image->data, rgb.data, image->cols, image->rows);
    ZemImgUtil::MatToTexture(&rgb, texture);
    return;
  }
  ZemImgUtil::MatToTexture(image, texture);
}

}  // namespace

ZemGPUImgHealthyFilter::ZemGPUImgHealthyFilter()
    : filterFragmentShaderSource(std::string(kHsvShaderFunctions) + kFoldedCurveShaderFunctions +
                                 kHealthyFragmentShader),
      curveTexture(0),
      maskTexture(0) {
  // Each pixel reads its own input texel only (the mask is stretched by its
  // own texture), and writes every pixel.
  bSamplesInputAtTexelCentres = true;
  bDrawCoversTarget = true;
}

ZemGPUImgHealthyFilter::~ZemGPUImgHealthyFilter() { ZemGPUImgHealthyFilter::ReleaseGLResources(); }

void ZemGPUImgHealthyFilter::CreateCurveAndMaskTextures() {
  if (curveTexture) return;
  curveTexture = HealthyCurveTexels().CreateTextureOnUnit(kCurveUnit);
  ZemImgUtil::Mat image;
  LoadPngToMat(&image, g_resForShaderDirectory + "/healthy_mask_1.png");
  glActiveTexture(GL_TEXTURE0 + kMaskUnit);
  UploadMask(&image, &maskTexture);
}

void ZemGPUImgHealthyFilter::SetShaderParams(GLuint texture, bool isRGBOrBGR) {
  InitProgram(vertexShaderSource, filterFragmentShaderSource);
  CreateCurveAndMaskTextures();
  curveUniformLocation = UniformLocation("curve");
  maskUniformLocation = UniformLocation("mask");
  SetTexelOffsetUniforms(texelWidthOffsetUniformLocation, texelHeightOffsetUniformLocation);
  if (curveTexture) BindCurveTexture(program, "curve", GL_TEXTURE_1D, curveTexture, kCurveUnit);
  if (maskTexture) BindExtraTexture("mask", maskTexture, kMaskUnit);
  BindInputTexture(texture, isRGBOrBGR);
}

void ZemGPUImgHealthyFilter::DrawQuad() {
  CreateCurveAndMaskTextures();
  if (maskTexture) {
    ZemGPUImgBaseFilter::DrawQuad();
  } else {
    passThroughFilter.inputTexture = inputTexture;
    passThroughFilter.DrawQuad();
  }
  UnbindCurveTexture(GL_TEXTURE_1D, kCurveUnit);
  UnbindExtraTexture(kMaskUnit);
}

void ZemGPUImgHealthyFilter::ReleaseGLResources() {
  ZemGPUImgBaseFilter::ReleaseGLResources();
  DeleteTextureName(curveTexture);
  DeleteTextureName(maskTexture);
  passThroughFilter.ReleaseGLResources();
}
