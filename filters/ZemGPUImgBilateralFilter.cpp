/*
 * Averages a square of taps in a single pass, each weight being the product of a row, a column and
 * a colour weight. A tap 9 texels off along one axis keeps about two thirds of the centre's
 * weight, while a colour difference of 0.3 leaves about 1 %. The class only feeds the shader:
 * SetShaderParams readies the program, passes on texel size and factor, and binds the texture
 * last.
 */
#include "filters/ZemGPUImgBilateralFilter.h"

namespace {

// Taps are addressed by window position, so each one reads one texel centre.
// The radius is held to the kernel array, so a factor outside 0..100 cannot
// index past it.
const char* const kBilateralFragmentShader = R"(
uniform sampler2D inputImageTexture;
uniform float distanceNormalizationFactor;
uniform float texelWidthOffset;
uniform float texelHeightOffset;
uniform bool isRGBOrBGR;

#define SIGMA 10.0
#define BSIGMA 0.1
#define MSIZE 20

float normpdf(float x, float sigma)
{
    return 0.39894 * exp(-0.5 * x * x / (sigma * sigma)) / sigma;
}

float normpdf3(vec3 v, float sigma)
{
    return 0.39894 * exp(-0.5 * dot(v, v) / (sigma * sigma)) / sigma;
}

vec3 tapAt(int i, int j)
{
    vec2 window = gl_FragCoord.xy + vec2(float(i), float(j));
    return texture2D(inputImageTexture, window * vec2(texelWidthOffset, texelHeightOffset)).rgb;
}

void main()
{
    vec3 c = tapAt(0, 0);
    int k = int((20.0 * distanceNormalizationFactor / 100.0 - 1.0) / 2.0);
    if (k < 0)
        k = 0;
    if (k > (MSIZE - 1) / 2)
        k = (MSIZE - 1) / 2;
    float kernel[MSIZE];
    for (int j = 0; j <= k; ++j) {
        kernel[k + j] = normpdf(float(j), SIGMA);
        kernel[k - j] = kernel[k + j];
    }
    float bZ = 1.0 / normpdf(0.0, BSIGMA);
    float Z = 0.0;
    vec3 sum = vec3(0.0);
    for (int i = -k; i <= k; ++i) {
        for (int j = -k; j <= k; ++j) {
            vec3 cc = tapAt(i, j);
            float w = normpdf3(cc - c, BSIGMA) * bZ * kernel[k + j] * kernel[k + i];
            Z += w;
            sum += w * cc;
        }
    }
    vec4 result = vec4(sum / Z, 1.0);
    if (isRGBOrBGR)
        gl_FragColor = result;
    else
        gl_FragColor = result.bgra;
}
)";

}  // namespace

// The square's radius is int((factor / 5 - 1) / 2). The default 8 gives int(0.3) = 0, so colours
// pass unsmoothed until the factor is raised; 50 gives 4, a square of 9 x 9 or 81 taps.
ZemGPUImgBilateralFilter::ZemGPUImgBilateralFilter()
    : filterFragmentShaderSource(kBilateralFragmentShader), distanceNormalizationFactor(8.0f) {}

void ZemGPUImgBilateralFilter::SetShaderParams(GLuint texture, bool isRGBOrBGR) {
  // Uniform locations belong to a program, so it has to exist before they are asked for.
  InitProgram(vertexShaderSource, filterFragmentShaderSource);
  distanceNormalizationFactorUniformLocation = UniformLocation("distanceNormalizationFactor");
  SetTexelOffsetUniforms(texelWidthOffsetUniformLocation, texelHeightOffsetUniformLocation);
  glUniform1f(distanceNormalizationFactorUniformLocation, distanceNormalizationFactor);
  BindInputTexture(texture, isRGBOrBGR);
}
