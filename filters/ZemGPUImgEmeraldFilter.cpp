/*
 * Sends each pixel through per-channel input curves, then HSV, then one folded master curve. In
 * HSV the saturation is multiplied by 1.5, and hues from 0.542 to 0.792 are also shifted and gain
 * up to 15 % more: hue 0.65 becomes 0.598 with its saturation times 1.725. Saturation may pass 1
 * there, so the colour is clamped before the master lookup. The constructor hands the shader text
 * and the two functions that build the curve textures to the base class.
 */
#include "filters/ZemGPUImgEmeraldFilter.h"

#include "filters/HsvShaderFunctions.h"

namespace {

// The curve texture holds the input curves as their lookups give them at
// each input level (the input is read at its texels, so its values are
// levels), curve2 the two master curves folded into one, the same in red,
// green and blue.
const char* const kEmeraldFragmentShader = R"(
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform sampler1D curve;
uniform sampler1D curve2;
uniform bool isRGBOrBGR;

void main()
{
    vec4 c = texture2D(inputImageTexture, textureCoordinate);
    vec3 hsv = clamp(rgb2hsv(foldedCurves(curve, 256.0, c.rgb)), 0.0, 1.0);
    float h = hsv.x;
    float s = hsv.y * 1.5;
    if (h >= 0.625 && h <= 0.708) {
        h = h - h * 0.08;
        s = s + s * 0.15;
    } else if (h >= 0.542 && h < 0.625) {
        float k = abs(h - 0.542) / 0.0833;
        h = h + h * 0.08 * k;
        s = s + s * 0.15 * k;
    } else if (h > 0.708 && h <= 0.792) {
        float k = abs(h - 0.792) / 0.0833;
        h = h + h * 0.08 * k;
        s = s + s * 0.15 * k;
    }
    vec3 rgb = clamp(hsv2rgb(vec3(h, s, hsv.z)), 0.0, 1.0);

    vec4 result = vec4(foldedCurves(curve2, 256.0, rgb), 1.0);
    if (isRGBOrBGR)
        gl_FragColor = result;
    else
        gl_FragColor = result.bgra;
}
)";

const char* const kRedInputCurveHex =
    "000000000000000000000000000103040708090a0c0d0e111213151617191a1d1e1f202223242728292b2c2d2e30323335363738"
    "3a3c3d3e40414243454648494b4c4d4e4f515254555758595a5b5c5e6061626365666768696a6b6e6f7071727374757778797a7b"
    "7d7e7f8081838485868788898a8b8c8d8e909192939495969798999a9b9c9d9e9fa0a1a2a3a4a5a6a7a8a9aaabadaeafafb0b1b2"
    "b3b4b5b6b7b8b8b9babbbcbdbebfbfc0c1c2c3c4c5c5c6c7c8c9c9cacbcccdcececfd0d1d2d2d3d4d5d5d6d7d8d8d9dadbdcdcdd"
    "dedfdfe0e1e2e2e3e4e4e5e6e7e7e8e9eaeaebececededeeefeff0f1f2f2f3f4f4f5f6f7f7f8f9f9fafbfbfcfdfefeff";
const char* const kGreenInputCurveHex =
    "000000000000010304050708090a0c0d0e101213151617191a1b1d1e1f20222324252728292b2c2d2e303233353637383a3b3c3d"
    "3e4041424345464748494b4c4d4e4f525354555758595a5b5c5e5f6061626365666768696a6b6d6f7071727374757778797a7b7c"
    "7d7e7f8081838485868788898b8c8d8e8f909192939495969798999a9b9c9d9e9fa0a1a2a4a5a6a7a8a9aaabacadaeafafb0b1b2"
    "b3b4b5b6b7b8b8b9babcbdbebfbfc0c1c2c3c4c5c5c6c7c8c9c9cacbcccdcececfd1d2d2d3d4d5d5d6d7d8d8d9dadbdcdcdddedf"
    "dfe0e1e2e2e3e4e5e6e7e7e8e9eaeaebecededeeefeff0f1f2f2f3f4f4f5f7f7f8f9f9fafbfbfcfdfefeffffffffffff";
// Each knot is an input level and its output, with inputs strictly rising from 0 to 255. Blue is
// lifted between the ends, most in the darker half: 66 gives 83, while 231 gives only 238.
const CurveKnot kBlueInputKnots[] = {{0, 0},     {13, 17},   {18, 23},   {20, 26},   {42, 54},   {66, 83},
                                     {83, 103},  {101, 123}, {115, 138}, {147, 170}, {158, 180}, {175, 195},
                                     {196, 212}, {203, 217}, {205, 219}, {227, 235}, {231, 238}, {255, 255}};
// Two inputs may share an output: 0 and 8 both give 0, 250 and 255 both give 255, so detail at
// either end is flattened.
const CurveKnot kFirstMasterKnots[] = {
    {0, 0},     {8, 0},     {13, 4},    {22, 13},   {31, 21},   {41, 32},   {42, 32},   {68, 59},   {70, 60},
    {78, 69},   {82, 73},   {120, 113}, {127, 120}, {134, 129}, {162, 158}, {171, 168}, {172, 170}, {198, 197},
    {206, 207}, {221, 222}, {223, 226}, {240, 243}, {241, 246}, {250, 255}, {255, 255}};
// Takes the first master curve's output as its input and lifts the middle again: 120 becomes 113
// in the first and 120 once more here.
const CurveKnot kSecondMasterKnots[] = {{0, 0},     {7, 7},     {35, 36},   {69, 72},   {93, 98},   {113, 120},
                                        {147, 158}, {154, 166}, {182, 196}, {193, 207}, {206, 219}, {215, 227},
                                        {230, 239}, {240, 246}, {248, 251}, {255, 255}};

CurveTexels InputCurveTexels() {
  // The array index is the channel number used below: red, green, blue.
  const ToneCurve input[3] = {ToneCurve::FromHex(kRedInputCurveHex), ToneCurve::FromHex(kGreenInputCurveHex),
                              ToneCurve::FromKnots(kBlueInputKnots)};
  CurveTexels texels(1);
  for (int channel = 0; channel < 3; ++channel) texels.PutFolded(0, channel, input[channel]);
  // Whole input levels need no blending between entries. The master texture is left without this
  // call, because colours coming back from HSV can fall between levels.
  texels.SampleNearest();
  return texels;
}

CurveTexels FoldedMasterCurveTexels() {
  const ToneCurve first = ToneCurve::FromKnots(kFirstMasterKnots), second = ToneCurve::FromKnots(kSecondMasterKnots);
  CurveTexels texels(1);
  for (int channel = 0; channel < 3; ++channel)
    texels.PutFolded(0, channel, [&](double x) { return second(first(x)); });
  return texels;
}

}  // namespace

// The helper functions come first in the text because GLSL needs a function declared before its
// use. The builders follow the order of the samplers, curve and then curve2.
ZemGPUImgEmeraldFilter::ZemGPUImgEmeraldFilter()
    : ZemGPUImgToneCurveFilter(std::string(kHsvShaderFunctions) + kFoldedCurveShaderFunctions + kEmeraldFragmentShader,
                               InputCurveTexels, FoldedMasterCurveTexels) {}
