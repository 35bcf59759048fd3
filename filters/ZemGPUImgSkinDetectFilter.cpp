#include "filters/ZemGPUImgSkinDetectFilter.h"

namespace {

// Lower bounds only: every bright colour counts as skin, dark pixels and
// pixels with little blue do not.
const char* const kSkinRuleFragmentShader = R"(
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform bool isRGBOrBGR;
void main()
{
    vec3 c = texture2D(inputImageTexture, textureCoordinate).rgb * 255.0;
    vec4 result = vec4(0.0);
    if (c.r > 20.0 && c.g > 40.0 && c.b > 50.0)
        result = vec4(1.0);
    if (isRGBOrBGR)
        gl_FragColor = result;
    else
        gl_FragColor = result.bgra;
}
)";

}  // namespace

ZemGPUImgSkinDetectFilter::ZemGPUImgSkinDetectFilter() : filterFragmentShaderSource(kSkinRuleFragmentShader) {
  bDrawCoversTarget = true;
}

void ZemGPUImgSkinDetectFilter::SetShaderParams(GLuint texture, bool isRGBOrBGR) {
  InitProgram(vertexShaderSource, filterFragmentShaderSource);
  BindInputTexture(texture, isRGBOrBGR);
}
