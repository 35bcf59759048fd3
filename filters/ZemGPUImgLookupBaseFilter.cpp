#include "filters/ZemGPUImgLookupBaseFilter.h"

#include "gpuimg/PngLoader.h"
#include "gpuimg/ZemImgUtil.h"
#include "sdk/SdkGlobals.h"

namespace {

// The lookup stage; the pass applies lookUp to its input. Red 0 and 1 land
// on the centres of the first and last pixel column of a tile, green
// likewise on its rows; the two nearest blue tiles are mixed.
const char* const kLookupStageShader = R"(
uniform sampler2D inputImageTexture2;
uniform float blendFactor;

vec2 positionInTile(float tile, vec4 c)
{
    vec2 quad;
    quad.y = floor(tile / 8.0);
    quad.x = tile - quad.y * 8.0;
    return vec2(quad.x * 0.125 + 0.5 / 512.0 + (0.125 - 1.0 / 512.0) * c.r,
                quad.y * 0.125 + 0.5 / 512.0 + (0.125 - 1.0 / 512.0) * c.g);
}

vec4 lookUp(vec4 c)
{
    float blue = c.b * 63.0;
    vec4 lower = texture2D(inputImageTexture2, positionInTile(floor(blue), c));
    vec4 upper = texture2D(inputImageTexture2, positionInTile(ceil(blue), c));
    vec4 looked = mix(lower, upper, fract(blue));
    vec4 mapped = vec4(looked.rgb, c.a);
    return c * (1.0 - blendFactor) + mapped * blendFactor;
}
)";

constexpr int kLookupUnit = 3;

}  // namespace

ZemGPUImgLookupBaseFilter::ZemGPUImgLookupBaseFilter()
    : filterFragmentShaderSource(SingleStageFragmentShader(kLookupStageShader, "lookUp")),
      lookupTexture(0),
      blendFactor(1.0f) {
  bSamplesInputAtTexelCentres = true;
  bDrawCoversTarget = true;
}

ZemGPUImgLookupBaseFilter::~ZemGPUImgLookupBaseFilter() { ZemGPUImgLookupBaseFilter::ReleaseGLResources(); }

void ZemGPUImgLookupBaseFilter::GetLookupImagePath(std::string* path) {
  *path = g_resForShaderDirectory + "/fairy_tale.png";
}

void ZemGPUImgLookupBaseFilter::LoadLookupTexture() {
  if (lookupTexture) return;
  std::string path;
  GetLookupImagePath(&path);
  ZemImgUtil::Mat image;
  LoadPngToMat(&image, path);
  ZemImgUtil::MatToTexture(&image, &lookupTexture);
}

const char* ZemGPUImgLookupBaseFilter::StageShader() { return kLookupStageShader; }

void ZemGPUImgLookupBaseFilter::SetStageInputs(GLuint stageProgram, int tableUnit) {
  LoadLookupTexture();
  // Without its image the table reads as black: the stage lets the frame
  // through unchanged until a later load succeeds.
  glUniform1f(glGetUniformLocation(stageProgram, "blendFactor"), lookupTexture ? blendFactor : 0.0f);
  BindExtraTexture(stageProgram, "inputImageTexture2", lookupTexture, tableUnit);
}

void ZemGPUImgLookupBaseFilter::SetShaderParams(GLuint texture, bool isRGBOrBGR) {
  InitProgram(vertexShaderSource, filterFragmentShaderSource);
  inputImageTexture2UniformLocation = UniformLocation("inputImageTexture2");
  blendFactorUniformLocation = UniformLocation("blendFactor");
  SetStageInputs(program, kLookupUnit);
  BindInputTexture(texture, isRGBOrBGR);
}

void ZemGPUImgLookupBaseFilter::ReleaseGLResources() {
  ZemGPUImgBaseFilter::ReleaseGLResources();
  DeleteTextureName(lookupTexture);
}
