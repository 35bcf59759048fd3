/*
 * Changes tint and colour temperature in a single shader pass. SetShaderParams readies the
 * program, then passes the tint as stored and the temperature as the signed blend factor from
 * TemperatureUniform. The shader shifts one colour-difference component, returns to RGB and mixes
 * with an overlay; a negative factor makes mix extrapolate to the far side of the unblended
 * colour.
 */
#include "filters/ZemGPUImgWhiteBalanceFilter.h"

namespace {

// The two matrices are written by columns; at the defaults they undo each
// other to within 0.0016 per channel.
const char* const kWhiteBalanceFragmentShader = R"(
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform float temperature;
uniform float tint;
uniform bool isRGBOrBGR;

const vec3 warmFilter = vec3(0.93, 0.54, 0.0);
const mat3 RGBtoYIQ = mat3(0.299, 0.587, 0.114, 0.596, -0.274, -0.322, 0.212, -0.523, 0.311);
const mat3 YIQtoRGB = mat3(1.0, 0.956, 0.621, 1.0, -0.272, -0.647, 1.0, -1.105, 1.702);

float overlay(float v, float m)
{
    if (v < 0.5)
        return 2.0 * v * m;
    return 1.0 - 2.0 * (1.0 - v) * (1.0 - m);
}

void main()
{
    vec4 source = texture2D(inputImageTexture, textureCoordinate);
    vec3 yiq = RGBtoYIQ * source.rgb;
    yiq.b = clamp(yiq.b + tint * 0.5226 * 0.1, -0.5226, 0.5226);
    vec3 rgb = YIQtoRGB * yiq;
    vec3 processed = vec3(overlay(rgb.r, warmFilter.r), overlay(rgb.g, warmFilter.g), overlay(rgb.b, warmFilter.b));
    vec4 result = vec4(mix(rgb, processed, temperature), source.a);
    if (isRGBOrBGR)
        gl_FragColor = result;
    else
        gl_FragColor = result.bgra;
}
)";

// The constructor starts temperature at this same 5000, so that a new filter blends by 0; the two
// must change together.
constexpr double kNeutralTemperature = 5000.0;

}  // namespace

ZemGPUImgWhiteBalanceFilter::ZemGPUImgWhiteBalanceFilter()
    : filterFragmentShaderSource(kWhiteBalanceFragmentShader), temperature(5000.0f), tint(0.0f) {}

// Two slopes meet at 0: 4000 K gives -1000 * 0.0004 = -0.4, while 7000 K gives 2000 * 0.00006 =
// 0.12. The result is not clamped.
float ZemGPUImgWhiteBalanceFilter::TemperatureUniform(float kelvin) {
  const double offset = static_cast<double>(kelvin) - kNeutralTemperature;
  return static_cast<float>(kelvin < kNeutralTemperature ? offset * 0.0004 : offset * 0.00006);
}

void ZemGPUImgWhiteBalanceFilter::SetShaderParams(GLuint texture, bool isRGBOrBGR) {
  InitProgram(vertexShaderSource, filterFragmentShaderSource);
  temperatureUniformLocation = UniformLocation("temperature");
  tintUniformLocation = UniformLocation("tint");
  // glUniform1f writes to the current program, so both values are set after InitProgram.
  glUniform1f(temperatureUniformLocation, TemperatureUniform(temperature));
  glUniform1f(tintUniformLocation, tint);
  BindInputTexture(texture, isRGBOrBGR);
}
