#include "filters/ZemGPUImgCrayonFilter.h"

namespace {

// The neighbourhood's samples lie 0, 2 and 4 pixels from the centre along
// each axis. A channel black over the whole neighbourhood divides 0 by a tiny
// number instead of 0, so that it stays 0 rather than becoming undefined.
const char* const kCrayonFragmentShader = R"(
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform vec2 singleStepOffset;
uniform float strength;
uniform bool isRGBOrBGR;

const vec3 W = vec3(0.299, 0.587, 0.114);
const float k = 0.223529;

void main()
{
    vec4 o = texture2D(inputImageTexture, textureCoordinate);
    vec3 m = vec3(0.0);
    for (int i = -2; i <= 2; i++) {
        for (int j = -2; j <= 2; j++) {
            vec2 offset = singleStepOffset * vec2(float(i), float(j));
            m = max(m, texture2D(inputImageTexture, textureCoordinate + offset).rgb);
        }
    }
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

}  // namespace

ZemGPUImgCrayonFilter::ZemGPUImgCrayonFilter() : filterFragmentShaderSource(kCrayonFragmentShader), strength(2.0f) {}

ZemGPUImgCrayonFilter::~ZemGPUImgCrayonFilter() { ZemGPUImgBaseFilter::ReleaseGLResources(); }

void ZemGPUImgCrayonFilter::SetShaderParams(GLuint texture, bool isRGBOrBGR) {
  InitProgram(vertexShaderSource, filterFragmentShaderSource);
  singleStepOffsetUniformLocation = UniformLocation("singleStepOffset");
  strengthUniformLocation = UniformLocation("strength");
  float texelWidth = 0.0f, texelHeight = 0.0f;
  ViewportTexelSize(texelWidth, texelHeight);
  glUniform2f(singleStepOffsetUniformLocation, 2.0f * texelWidth, 2.0f * texelHeight);
  glUniform1f(strengthUniformLocation, strength);
  BindInputTexture(texture, isRGBOrBGR);
}
