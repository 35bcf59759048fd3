#include "filters/ZemGPUImgCoolFilter.h"

namespace {

const char* const kCoolFragmentShader = R"(
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform sampler2D curve;
uniform bool isRGBOrBGR;

void main()
{
    vec4 c = texture2D(inputImageTexture, textureCoordinate);
    vec4 o = c;
    float r = texture2D(curve, vec2(c.r, 0.0)).r;
    float g = texture2D(curve, vec2(c.g, 0.0)).g;
    float b = texture2D(curve, vec2(c.b, 0.0)).b;
    r = texture2D(curve, vec2(r, 0.0)).a;
    g = texture2D(curve, vec2(g, 0.0)).a;
    b = texture2D(curve, vec2(b, 0.0)).a;
    r = r * 1.25 - 0.12549;
    g = g * 1.25 - 0.12549;
    b = b * 1.25 - 0.12549;
    vec4 t = vec4(r, g, b, 1.0);
    t = (o - t) * 0.549 + t;
    vec4 result = vec4(t.r, t.g, t.b, 1.0);
    if (isRGBOrBGR)
        gl_FragColor = result;
    else
        gl_FragColor = result.bgra;
}
)";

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

// Row 0: red, green and blue curves and the second curve in alpha. Row 1 is
// never sampled; it holds an opaque grey ramp.
CurveTexels CoolCurveTexels() {
  CurveTexels texels(2);
  texels.PutKnots(0, 0, kRedKnots);
  texels.PutKnots(0, 1, kGreenKnots);
  texels.PutKnots(0, 2, kBlueKnots);
  texels.PutHex(0, 3, kSecondCurveHex);
  texels.PutGreyRamp(1);
  return texels;
}

}  // namespace

ZemGPUImgCoolFilter::ZemGPUImgCoolFilter() : ZemGPUImgToneCurveFilter(kCoolFragmentShader, CoolCurveTexels) {}
