/*
 * Turns a smoothing level into the shader's exponent and sets the spacing of its taps. In the
 * shader, alpha is the pixel's luminance raised to params, and the colour moves by 0.3 * alpha *
 * (1 - alpha) times its distance from the high-pass value. SetShaderParams prepares the program
 * before any uniform is looked up or set, and binds the input texture last.
 */
#include "filters/ZemGLImgBeautifyFilter.h"

namespace {

// Neighbours are taken in steps of two texels; params 0 is a pass-through.
const char* const kBeautifyFragmentShader = R"(
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform float params;
uniform vec2 singleStepOffset;
uniform bool isRGBOrBGR;

const vec3 W = vec3(0.299, 0.587, 0.114);

float greenAt(vec2 offset)
{
    return texture2D(inputImageTexture, textureCoordinate + singleStepOffset * offset).g;
}

float hardLight(float x)
{
    if (x <= 0.5)
        return 2.0 * x * x;
    return 1.0 - 2.0 * (1.0 - x) * (1.0 - x);
}

vec3 smoothed(vec3 centre)
{
    float sum = 20.0 * centre.g;
    sum += greenAt(vec2(0.0, -5.0)) + greenAt(vec2(0.0, 5.0)) + greenAt(vec2(-5.0, 0.0)) + greenAt(vec2(5.0, 0.0));
    sum += greenAt(vec2(3.0, -4.0)) + greenAt(vec2(3.0, 4.0)) + greenAt(vec2(-3.0, 4.0)) + greenAt(vec2(-3.0, -4.0));
    sum += greenAt(vec2(4.0, -3.0)) + greenAt(vec2(4.0, 3.0)) + greenAt(vec2(-4.0, 3.0)) + greenAt(vec2(-4.0, -3.0));
    sum += 2.0 * (greenAt(vec2(0.0, -2.0)) + greenAt(vec2(0.0, 2.0)) + greenAt(vec2(2.0, 0.0)) + greenAt(vec2(-2.0, 0.0)));
    sum += 2.0 * (greenAt(vec2(-1.0, -1.0)) + greenAt(vec2(-1.0, 1.0)) + greenAt(vec2(1.0, -1.0)) + greenAt(vec2(1.0, 1.0)));
    float highPass = centre.g - sum / 48.0 + 0.5;
    for (int i = 0; i < 5; ++i)
        highPass = hardLight(highPass);
    float alpha = pow(dot(centre, W), params);
    vec3 smoothColor = centre + (centre - vec3(highPass)) * alpha * 0.3;
    return mix(smoothColor, centre, alpha);
}

void main()
{
    vec3 centre = texture2D(inputImageTexture, textureCoordinate).rgb;
    vec4 result = params == 0.0 ? vec4(centre, 1.0) : vec4(smoothed(centre), 1.0);
    if (isRGBOrBGR)
        gl_FragColor = result;
    else
        gl_FragColor = result.bgra;
}
)";

// Exponents by level. Level 0 gives exactly 0.0, which the shader tests for and answers with the
// unchanged colour. At level 5 a pixel of luminance 0.25 gets alpha 0.25, so its colour moves by
// about 0.056 of its distance from the high-pass value.
const float kParamsOfLevel[] = {0.0f, 0.1f, 0.2f, 0.45f, 0.7f, 1.0f};
constexpr int kLevelCount = sizeof(kParamsOfLevel) / sizeof(kParamsOfLevel[0]);

}  // namespace

ZemGLImgBeautifyFilter::ZemGLImgBeautifyFilter() : filterFragmentShaderSource(kBeautifyFragmentShader), level(5) {}

void ZemGLImgBeautifyFilter::ApplyLevel() {
  // The table has six entries, so -1 or 6 must not reach the read below.
  if (level < 0 || level >= kLevelCount) return;
  glUniform1f(paramsUniformLocation, kParamsOfLevel[level]);
}

void ZemGLImgBeautifyFilter::SetShaderParams(GLuint texture, bool isRGBOrBGR) {
  InitProgram(vertexShaderSource, filterFragmentShaderSource);
  singleStepOffsetUniformLocation = UniformLocation("singleStepOffset");
  paramsUniformLocation = UniformLocation("params");
  ApplyLevel();
  float texelWidth = 0.0f, texelHeight = 0.0f;
  ViewportTexelSize(texelWidth, texelHeight);
  // Shader offsets count in pairs of texels: the tap at 5.0 lands ten texels from the centre.
  glUniform2f(singleStepOffsetUniformLocation, 2.0f * texelWidth, 2.0f * texelHeight);
  BindInputTexture(texture, isRGBOrBGR);
}
