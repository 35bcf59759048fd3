/*
 * Folds a whole chain of tone curves into one row of texels, so that the shader's colour work is a
 * single foldedCurves call. The base class receives the shader text and the function that makes
 * the texels. StageShader offers the same lookup for use inside another pass, where the sampler is
 * named colourCurve instead of curve.
 */
#include "filters/ZemGPUImgCoolFilter.h"

#include <string>

namespace {

// The whole of each channel's chain is one lookup in the folded curve
// texture (see CoolCurveTexels).
const char* const kCoolFragmentShader = R"(
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform sampler1D curve;
uniform bool isRGBOrBGR;

void main()
{
    vec4 c = texture2D(inputImageTexture, textureCoordinate);
    vec4 result = vec4(foldedCurves(curve, 256.0, c.rgb), 1.0);
    if (isRGBOrBGR)
        gl_FragColor = result;
    else
        gl_FragColor = result.bgra;
}
)";

// The same lookup as a stage of another pass.
const char* const kCoolStageShader = R"(
uniform sampler1D colourCurve;

vec4 colourCurves(vec4 c)
{
    return vec4(foldedCurves(colourCurve, 256.0, c.rgb), 1.0);
}
)";

// Red is pulled down (100 becomes 42), green stays close to its input (108 becomes 102) and blue
// is lifted (100 becomes 224), which gives the cold tint.
const CurveKnot kRedKnots[] = {{0, 0},     {48, 0},    {66, 14},   {86, 30},   {100, 42},
                               {111, 52},  {136, 77},  {150, 93},  {159, 104}, {171, 120},
                               {181, 134}, {200, 163}, {215, 187}, {227, 207}, {255, 255}};
const CurveKnot kGreenKnots[] = {{0, 0},     {28, 26},   {61, 57},   {79, 74},  {108, 102},
                                 {170, 164}, {205, 201}, {244, 243}, {255, 255}};
const CurveKnot kBlueKnots[] = {{0, 0},     {19, 54},   {30, 84},   {41, 113},  {50, 135},  {60, 158},  {64, 166},
                                {68, 175},  {79, 195},  {84, 203},  {86, 206},  {94, 217},  {100, 224}, {108, 232},
                                {121, 242}, {134, 248}, {140, 250}, {147, 252}, {161, 254}, {177, 255}, {255, 255}};
// The second curve, shared by the three channels.
const char* const kSecondCurveHex =
    "00000000000000000000000000000000000000040d1115182024272e3235383e4144494b4e505557585c5e5f60636466686a6b6d"
    "6e707173747578797a7b7d7e7f818283848687888a8b8c8d8e8f90929394959697989a9a9b9c9e9f9fa1a2a3a3a5a6a6a8a9a9aa"
    "acacadafafb0b1b2b3b4b5b6b6b8b8b9babbbcbcbebebfc0c1c2c2c4c4c5c5c7c7c8c9cacacbcccdcdcfcfd0d0d2d2d3d4d5d5d6"
    "d7d7d8d9dadadbdcdddddedfdfe0e1e2e2e3e4e4e5e6e6e7e8e8e9eaebebecededeeefeff0f0f1f2f2f3f4f4f5f6f6f7f8f8f9f9"
    "fafbfbfcfdfdfeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff";

// Each channel's own curve, then the second curve, stretched, with 54.9 %
// of the unfiltered value mixed back in: one row, folded per channel.
CurveTexels CoolCurveTexels() {
  const ToneCurve second = ToneCurve::FromHex(kSecondCurveHex);
  // The order is that of the channel index below: 0 red, 1 green, 2 blue.
  const ToneCurve own[3] = {ToneCurve::FromKnots(kRedKnots), ToneCurve::FromKnots(kGreenKnots),
                            ToneCurve::FromKnots(kBlueKnots)};
  CurveTexels texels(1);
  for (int channel = 0; channel < 3; ++channel)
    texels.PutFolded(0, channel, [&](double x) {
      // Stretches contrast around 0.502, the value this step leaves unchanged; 0 goes to about
      // -0.125 and 1 to about 1.125.
      const double t = second(own[channel](x)) * 1.25 - 0.12549;
      // With x = 0.5 and a second curve value of 0.6, t is 0.6245 and the result about 0.556.
      return (x - t) * 0.549 + t;
    });
  return texels;
}

}  // namespace

// The helper text comes first because GLSL wants foldedCurves declared before the code that calls
// it.
ZemGPUImgCoolFilter::ZemGPUImgCoolFilter()
    : ZemGPUImgToneCurveFilter(std::string(kFoldedCurveShaderFunctions) + kCoolFragmentShader, CoolCurveTexels) {}

const char* ZemGPUImgCoolFilter::StageShader() const {
  // Static, so the text is joined once and the returned pointer stays valid; a plain local string
  // would be gone on return.
  static const std::string text = std::string(kFoldedCurveShaderFunctions) + kCoolStageShader;
  return text.c_str();
}
