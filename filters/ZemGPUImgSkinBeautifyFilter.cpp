#include "filters/ZemGPUImgSkinBeautifyFilter.h"

#include <algorithm>

namespace {

// The two factors sum to 1.1, not 1: outside the mask a pixel comes out at
// 1.1 times its input, fully inside at 0.4 x input + 0.7 x smoothed.
const char* const kBlendFragmentShader = R"(
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTextureSecond;
uniform sampler2D inputImageMask;
uniform float firstBlendFactor;
uniform float secondBlendFactor;
uniform bool isRGBOrBGR;
void main()
{
    vec4 first = texture2D(inputImageTexture, textureCoordinate);
    vec4 second = texture2D(inputImageTextureSecond, textureCoordinate);
    float m = texture2D(inputImageMask, textureCoordinate).r;
    vec4 mixed = first * (1.0 - m) + second * m;
    vec4 result = first * firstBlendFactor + mixed * secondBlendFactor;
    result.a = 1.0;
    if (isRGBOrBGR)
        gl_FragColor = result;
    else
        gl_FragColor = result.bgra;
}
)";

constexpr int kSmoothedUnit = 3;
constexpr int kMaskUnit = 4;

float ClampTo(float value, float low, float high) { return std::min(high, std::max(low, value)); }

}  // namespace

ZemGPUImgSkinBeautifyFilter::ZemGPUImgSkinBeautifyFilter()
    : filterFragmentShaderSource(kBlendFragmentShader),
      firstBlendFactor(1.0f),
      secondBlendFactor(1.0f),
      smoothedTexture(0),
      skinMaskTexture(0),
      redFaceLevel(0.0f),
      whiteSkinLevel(0.0f),
      skinSmoothLevel(50.0f) {
  bSamplesInputAtTexelCentres = true;
  bDrawCoversTarget = true;
}

ZemGPUImgSkinBeautifyFilter::~ZemGPUImgSkinBeautifyFilter() { ZemGPUImgSkinBeautifyFilter::ReleaseGLResources(); }

void ZemGPUImgSkinBeautifyFilter::ReleaseGLResources() {
  ZemGPUImgBaseFilter::ReleaseGLResources();
  lightingFilter.ReleaseGLResources();
  skinDetectFilter.ReleaseGLResources();
  maskGaussFilterX.ReleaseGLResources();
  maskGaussFilterY.ReleaseGLResources();
  fairytaleFilter.ReleaseGLResources();
  bilateralFilterX.ReleaseGLResources();
  bilateralFilterY.ReleaseGLResources();
}

void ZemGPUImgSkinBeautifyFilter::SetShaderParams(GLuint texture, bool isRGBOrBGR) {
  InitProgram(vertexShaderSource, filterFragmentShaderSource);
  firstBlendFactorUniformLocation = UniformLocation("firstBlendFactor");
  secondBlendFactorUniformLocation = UniformLocation("secondBlendFactor");
  inputImageTextureSecondUniformLocation = UniformLocation("inputImageTextureSecond");
  inputImageMaskUniformLocation = UniformLocation("inputImageMask");
  glUniform1f(firstBlendFactorUniformLocation, firstBlendFactor);
  glUniform1f(secondBlendFactorUniformLocation, secondBlendFactor);
  BindExtraTexture("inputImageTextureSecond", smoothedTexture, kSmoothedUnit);
  BindExtraTexture("inputImageMask", skinMaskTexture, kMaskUnit);
  BindInputTexture(texture, isRGBOrBGR);
}

int ZemGPUImgSkinBeautifyFilter::RenderToTexture(GLuint input, int* outTexture, int width, int height) {
  GLuint current = input;
  if (skinSmoothLevel > 0.0f) current = RenderSmoothing(input, width, height);
  int pass = 0;
  if (whiteSkinLevel > 0.0f) {
    lightingFilter.whitelevel = ClampTo(whiteSkinLevel / 70.0f, 0.0f, 100.0f);
    current = static_cast<GLuint>(lightingFilter.RenderToTexture(current, &pass, width, height));
  }
  if (redFaceLevel > 0.0f) {
    fairytaleFilter.blendFactor = ClampTo(redFaceLevel * 50.0f, 0.0f, 100.0f) / 100.0f;
    current = static_cast<GLuint>(fairytaleFilter.RenderToTexture(current, &pass, width, height));
  }
  *outTexture = static_cast<int>(current);
  return *outTexture;
}

GLuint ZemGPUImgSkinBeautifyFilter::RenderSmoothing(GLuint input, int width, int height) {
  const float level = ClampTo(skinSmoothLevel, 0.0f, 100.0f);
  int alongX = 0;
  bilateralFilterX.bVerticalOrHorizonal = true;
  bilateralFilterX.distanceNormalizationFactor = level;
  bilateralFilterX.RenderToTexture(input, &alongX, width, height);
  int smoothed = 0;
  bilateralFilterY.bVerticalOrHorizonal = false;
  bilateralFilterY.distanceNormalizationFactor = level;
  bilateralFilterY.RenderToTexture(static_cast<GLuint>(alongX), &smoothed, width, height);

  smoothedTexture = static_cast<GLuint>(smoothed);
  skinMaskTexture = RenderSkinMask(input, width, height);
  firstBlendFactor = 0.4f;
  secondBlendFactor = 0.7f;
  int blended = 0;
  ZemGPUImgBaseFilter::RenderToTexture(input, &blended, width, height);
  return static_cast<GLuint>(blended);
}

// Made from the unsmoothed frame, so every smoothing level sees one mask.
GLuint ZemGPUImgSkinBeautifyFilter::RenderSkinMask(GLuint input, int width, int height) {
  const int maskWidth = width / 3;
  const int maskHeight = height / 3;
  int mask = 0;
  skinDetectFilter.RenderToTexture(input, &mask, maskWidth, maskHeight);
  int blurredX = 0;
  maskGaussFilterX.bVerticalOrHorizonal = true;
  maskGaussFilterX.RenderToTexture(static_cast<GLuint>(mask), &blurredX, maskWidth, maskHeight);
  int blurred = 0;
  maskGaussFilterY.bVerticalOrHorizonal = false;
  maskGaussFilterY.RenderToTexture(static_cast<GLuint>(blurredX), &blurred, maskWidth, maskHeight);
  return static_cast<GLuint>(blurred);
}
