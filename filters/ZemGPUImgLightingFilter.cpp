/*
 * Builds a 256-entry tone curve on the CPU and feeds it to a shader stage that lifts each channel
 * through it and overlays a partly desaturated copy of the input. The stage text serves both this
 * class's own pass and programs that chain several stages. Either way SetStageInputs supplies the
 * inputs, creating the curve texture on first use; the class's own draw then clears the curve's
 * unit.
 */
#include "filters/ZemGPUImgLightingFilter.h"

#include <algorithm>

namespace {

// The whitening stage; the pass applies whiten to its input.
const char* const kWhiteningStageShader = R"(
uniform sampler2D curve;
uniform float whitelevel;

const vec3 luminanceWeighting = vec3(0.2125, 0.7154, 0.0721);
const float strength = 20.0 / 510.0;
const float satura = 0.7;

float liftedByCurve(float value)
{
    return min(1.0, texture2D(curve, vec2(value, 0.0)).r + strength);
}

float overlayBlend(float base, float overlay)
{
    if (base < 0.5)
        return 2.0 * overlay * base;
    return 1.0 - 2.0 * (1.0 - base) * (1.0 - overlay);
}

vec4 whiten(vec4 c)
{
    float lum = dot(c.rgb, luminanceWeighting);
    vec4 desaturated = vec4(mix(vec3(lum), c.rgb, satura), c.a);
    vec4 overlay = desaturated * whitelevel;
    return vec4(overlayBlend(liftedByCurve(c.r), overlay.r),
                overlayBlend(liftedByCurve(c.g), overlay.g),
                overlayBlend(liftedByCurve(c.b), overlay.b),
                1.0);
}
)";

// The blue channel of the curve texture; the shader reads only red, so this
// is content of the texture, not of the result.
const char* const kBlueCurveHex =
    "000001010202020303030404050505060606070708080809090a0a0a0b0b0b0c0c0d0d0d0e0e0e0f0f10101011111112121213131414"
    "141515151616171717181818191919191a1a1b1b1c1c1c1c1d1d1e1d1f1f1f1f2020212122222222232324242525252626272727282828"
    "292a2a2b2b2c2c2d2d2d2e2f2f303031323333343435353637373839393a3b3c3c3d3e3f3f40414243444445464748494a4b4c4d4e4f50"
    "51525354555658595a5b5d5e5f60616264656768696b6c6e6f7173747677787a7b7d7f8082848687898b8d8f90929496989a9c9ea0a3a5"
    "a7a9abadafb2b4b6b9bbbdc0c2c5c7c9ccced1d3d6d8dbdde0e2e5e8eaeceff1f5f7fafcff";

constexpr int kCurveUnit = 3;

}  // namespace

ZemGPUImgLightingFilter::ZemGPUImgLightingFilter()
    : filterFragmentShaderSource(SingleStageFragmentShader(kWhiteningStageShader, "whiten")),
      curveTexture(0),
      whitelevel(0.5f) {
  bSamplesInputAtTexelCentres = true;
  bDrawCoversTarget = true;
}

ZemGPUImgLightingFilter::~ZemGPUImgLightingFilter() { ZemGPUImgLightingFilter::ReleaseGLResources(); }

// Red and green: the line from (0, 95) to (230, 255) rounded down, then 255.
void ZemGPUImgLightingFilter::CurveTexels(unsigned char rgba[256 * 4]) {
  unsigned char blue[256];
  ParseHexCurve(kBlueCurveHex, blue);
  for (int i = 0; i < 256; ++i) {
    // Integer division does the rounding down: entry 100 gives 95 + 1600 / 23 = 95 + 69 = 164. The
    // limit must apply before the cast: entry 255 gives 95 + 177 = 272, which would wrap to 16 in
    // a byte.
    const auto lifted = static_cast<unsigned char>(std::min(255, 95 + 16 * i / 23));
    rgba[4 * i] = lifted;
    rgba[4 * i + 1] = lifted;
    rgba[4 * i + 2] = blue[i];
    rgba[4 * i + 3] = 255;
  }
}

void ZemGPUImgLightingFilter::CreateCurveTexture() {
  if (curveTexture) return;
  unsigned char texels[256 * 4];
  CurveTexels(texels);
  glActiveTexture(GL_TEXTURE0 + kCurveUnit);
  // The leading :: picks the free function; the plain name would find this member, which takes no
  // arguments.
  curveTexture = ::CreateCurveTexture(texels, 1);
}

const char* ZemGPUImgLightingFilter::StageShader() { return kWhiteningStageShader; }

// The program must already be current, because glUniform1f writes to the current program whatever
// program the location came from. The location is looked up at each call since the program may be
// another than this pass's own.
void ZemGPUImgLightingFilter::SetStageInputs(GLuint stageProgram, int curveUnit) {
  CreateCurveTexture();
  glUniform1f(glGetUniformLocation(stageProgram, "whitelevel"), whitelevel);
  BindExtraTexture(stageProgram, "curve", curveTexture, curveUnit);
}

void ZemGPUImgLightingFilter::SetShaderParams(GLuint texture, bool isRGBOrBGR) {
  // Comes first because SetStageInputs needs this program current.
  InitProgram(vertexShaderSource, filterFragmentShaderSource);
  curveUniformLocation = UniformLocation("curve");
  whitelevelUniformLocation = UniformLocation("whitelevel");
  SetStageInputs(program, kCurveUnit);
  BindInputTexture(texture, isRGBOrBGR);
}

void ZemGPUImgLightingFilter::DrawQuad() {
  ZemGPUImgBaseFilter::DrawQuad();
  UnbindExtraTexture(kCurveUnit);
}

void ZemGPUImgLightingFilter::ReleaseGLResources() {
  ZemGPUImgBaseFilter::ReleaseGLResources();
  // With the name cleared, the next CreateCurveTexture builds the curve again; whitelevel keeps
  // its value across a release.
  DeleteTextureName(curveTexture);
}
