#include "filters/ZemGPUImgCrayonFilter.h"

#include <cstdio>

#include "gpuimg/SharedPrograms.h"

namespace {

constexpr int kRowMaximaUnit = 3;

// The neighbourhood's samples lie 0, 2 and 4 pixels from the centre along
// each axis, held at the frame's edge texels. Its maximum is taken in two
// steps, exactly: the first pass writes the maximum along x of each row's
// five samples, the second takes the maximum of five of those along y. A
// channel black over the whole neighbourhood divides 0 by a tiny number
// instead of 0, so that it stays 0 rather than becoming undefined.
const char* const kRowMaximaFragmentShader = R"(
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform float texelWidthOffset;

void main()
{
    float lowest = 0.5 * texelWidthOffset;
    vec3 m = vec3(0.0);
    for (int i = -2; i <= 2; i++) {
        float x = clamp(textureCoordinate.x + 2.0 * texelWidthOffset * float(i), lowest, 1.0 - lowest);
        m = max(m, texture2D(inputImageTexture, vec2(x, textureCoordinate.y)).rgb);
    }
    gl_FragColor = vec4(m, 1.0);
}
)";

const char* const kCrayonFragmentShader = R"(
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform sampler2D rowMaxima;
uniform vec2 singleStepOffset;
uniform bool isRGBOrBGR;

const vec3 W = vec3(0.299, 0.587, 0.114);
const float k = 0.223529;

void main()
{
    vec4 o = texture2D(inputImageTexture, textureCoordinate);
    vec3 m = vec3(0.0);
    for (int j = -2; j <= 2; j++)
        m = max(m, texture2D(rowMaxima, textureCoordinate + vec2(0.0, singleStepOffset.y * float(j))).rgb);
    vec3 t = o.rgb / max(m, vec3(1.0e-6));
    float gray = dot(t, W);
    float alpha = min(gray, k) / k;
    t = t * alpha + (1.0 - alpha) * o.rgb;

    float Y = clamp(pow(gray, strength), 0.0, 1.0);
    float I = dot(t, vec3(0.596, -0.275, -0.321));
    float Q = dot(t, vec3(0.212, -0.523, 0.311));
    vec3 rgb = vec3(Y + 0.9556881 * I + 0.6198581 * Q,
                    Y - 0.2715818 * I - 0.6468738 * Q,
                    Y - 1.1081773 * I + 1.7050646 * Q);

    vec4 result = vec4(rgb, o.a);
    if (isRGBOrBGR)
        gl_FragColor = result;
    else
        gl_FragColor = result.bgra;
}
)";

// The exponent goes into the text as a constant: the compiler then turns a
// square (the default) into one multiply, where pow costs a logarithm and an
// exponential a pixel.
std::string CrayonFragmentShader(float strength) {
  char literal[48];
  std::snprintf(literal, sizeof literal, "%.9g", static_cast<double>(strength));
  std::string text = literal;
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return "const float strength = " + text + ";\n" + kCrayonFragmentShader;
}

}  // namespace

void ZemGPUImgCrayonFilter::RowMaximaPass::SetShaderParams(GLuint texture, bool isRGBOrBGR) {
  InitProgram(vertexShaderSource, fragmentShaderSource);
  SetTexelOffsetUniforms();
  BindInputTexture(texture, isRGBOrBGR);
}

ZemGPUImgCrayonFilter::ZemGPUImgCrayonFilter() : strength(2.0f) {
  // Every tap of both passes falls on a texel centre, and both write every
  // pixel.
  bSamplesInputAtTexelCentres = true;
  bDrawCoversTarget = true;
  rowMaximaPass.fragmentShaderSource = kRowMaximaFragmentShader;
  rowMaximaPass.bSamplesInputAtTexelCentres = true;
  rowMaximaPass.bDrawCoversTarget = true;
}

ZemGPUImgCrayonFilter::~ZemGPUImgCrayonFilter() { ZemGPUImgCrayonFilter::ReleaseGLResources(); }

void ZemGPUImgCrayonFilter::ReleaseGLResources() {
  ZemGPUImgBaseFilter::ReleaseGLResources();
  rowMaximaPass.ReleaseGLResources();
}

// Renders the row maxima at the viewport's size, then gives back the
// framebuffer it found bound. Only this filter reads the maxima, at texel
// centres: nearest sampling reads them faster, and clamping holds the taps
// at the frame's top and bottom rows.
GLuint ZemGPUImgCrayonFilter::RenderRowMaxima(GLuint texture) {
  GLint viewport[4] = {0, 0, 0, 0}, framebuffer = 0;
  glGetIntegerv(GL_VIEWPORT, viewport);
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
  int rowMaxima = 0;
  rowMaximaPass.RenderToTexture(texture, &rowMaxima, viewport[2], viewport[3]);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
  glActiveTexture(GL_TEXTURE0 + kRowMaximaUnit);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(rowMaxima));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return static_cast<GLuint>(rowMaxima);
}

void ZemGPUImgCrayonFilter::SetShaderParams(GLuint texture, bool isRGBOrBGR) {
  const GLuint rowMaxima = RenderRowMaxima(texture);
  if (filterFragmentShaderSource.empty() || strength != programStrength_) {
    SharedPrograms::Release(program);
    program = 0;
    filterFragmentShaderSource = CrayonFragmentShader(strength);
    programStrength_ = strength;
  }
  InitProgram(vertexShaderSource, filterFragmentShaderSource);
  singleStepOffsetUniformLocation = UniformLocation("singleStepOffset");
  float texelWidth = 0.0f, texelHeight = 0.0f;
  ViewportTexelSize(texelWidth, texelHeight);
  glUniform2f(singleStepOffsetUniformLocation, 2.0f * texelWidth, 2.0f * texelHeight);
  BindExtraTexture("rowMaxima", rowMaxima, kRowMaximaUnit);
  BindInputTexture(texture, isRGBOrBGR);
}

void ZemGPUImgCrayonFilter::DrawQuad() {
  ZemGPUImgBaseFilter::DrawQuad();
  UnbindExtraTexture(kRowMaximaUnit);
}
