#include "filters/ZemGPUImgGauss1DFilter.h"

#include <cmath>

namespace {

// Every weight applies on both sides of the centre; taps that fall outside
// the texture are skipped without re-weighting the rest. The loop runs to the
// uniform count, so the compiler keeps one body instead of unrolling twenty:
// with a cold shader cache llvmpipe compiles the unrolled taps for a quarter
// of a second. Both taps are read in every step and only added where inside,
// which keeps the reads out of branches.
const char* const kGaussBlurFragmentShader = R"(
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform float texelWidthOffset;
uniform float texelHeightOffset;
uniform bool bVerticalOrHorizonal;
uniform bool isRGBOrBGR;
uniform float gauss_num_array[21];
uniform int gaussKenelUsedNum;

vec4 sampleAlongAxis(float position)
{
    vec2 coordinate = bVerticalOrHorizonal ? vec2(position, textureCoordinate.y)
                                           : vec2(textureCoordinate.x, position);
    return texture2D(inputImageTexture, coordinate);
}

void main()
{
    vec4 result = texture2D(inputImageTexture, textureCoordinate) * gauss_num_array[0];
    float step = bVerticalOrHorizonal ? texelWidthOffset : texelHeightOffset;
    float position = bVerticalOrHorizonal ? textureCoordinate.x : textureCoordinate.y;
    int count = gaussKenelUsedNum < 21 ? gaussKenelUsedNum : 21;
    for (int i = 1; i < count; ++i) {
        float offset = float(i) * step;
        vec4 below = sampleAlongAxis(position - offset);
        vec4 above = sampleAlongAxis(position + offset);
        if (position - offset >= 0.0)
            result += below * gauss_num_array[i];
        if (position + offset <= 1.0)
            result += above * gauss_num_array[i];
    }
    if (isRGBOrBGR)
        gl_FragColor = result;
    else
        gl_FragColor = result.bgra;
}
)";

}  // namespace

ZemGPUImgGauss1DFilter::ZemGPUImgGauss1DFilter()
    : filterFragmentShaderSource(kGaussBlurFragmentShader), bVerticalOrHorizonal(true), tapCount(kTapCount) {
  bSamplesInputAtTexelCentres = true;
  bDrawCoversTarget = true;
  BuildWeights();
}

// The normalising sum covers the centre and one side only, so an interior
// pixel receives a total weight of about 1.98: the blurred mask saturates
// inside the skin area and spills softly outward. The arithmetic mixes single
// and double precision in a fixed way so that the weights are reproducible.
void ZemGPUImgGauss1DFilter::BuildWeights() {
  const float twoPi = 6.2831854820251465f;
  const float root = std::sqrt(twoPi);
  const float scale = 1.0f / (root * 0.1f);
  weights[0] = 1.0f;
  float sum = 1.0f;
  for (int i = 1; i < kTapCount; ++i) {
    const int exponent = i * i / 2;
    const float power = -static_cast<float>(exponent) * 0.01f;
    weights[i] = static_cast<float>(std::pow(2.718280076980591, static_cast<double>(power))) * scale;
    sum += weights[i];
  }
  for (float& weight : weights) weight /= sum;
}

void ZemGPUImgGauss1DFilter::SetShaderParams(GLuint texture, bool isRGBOrBGR) {
  InitProgram(vertexShaderSource, filterFragmentShaderSource);
  gaussNumArrayUniformLocation = UniformLocation("gauss_num_array");
  texelWidthOffsetUniformLocation = UniformLocation("texelWidthOffset");
  texelHeightOffsetUniformLocation = UniformLocation("texelHeightOffset");
  bVerticalOrHorizonalUniformLocation = UniformLocation("bVerticalOrHorizonal");
  gaussKenelUsedNumUniformLocation = UniformLocation("gaussKenelUsedNum");
  SetTexelOffsetUniforms();
  glUniform1fv(gaussNumArrayUniformLocation, kTapCount, weights);
  glUniform1i(gaussKenelUsedNumUniformLocation, tapCount);
  glUniform1i(bVerticalOrHorizonalUniformLocation, bVerticalOrHorizonal ? 1 : 0);
  BindInputTexture(texture, isRGBOrBGR);
}
