/*
 * Raises saturation in the shader, then applies all tone curves with one lookup per channel. The
 * factor is 1.3, growing to 1.95 for hues from 0.292 to 0.375 and fading out on both sides: hue
 * 0.25 gets about 1.63. The result is clamped before the lookup, as stronger saturation can leave
 * the 0 to 1 range.
 */
#include "filters/ZemGPUImgEvergreenFilter.h"

#include "filters/HsvShaderFunctions.h"

namespace {

// The curve texture holds, per channel, the master curve followed by the
// channel's own curve (none for green), folded into one.
const char* const kEvergreenFragmentShader = R"(
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform sampler1D curve;
uniform bool isRGBOrBGR;

// How much of the extra saturation hue h takes: all of it on green, less
// towards its neighbours.
float greenBoost(float h)
{
    if (h >= 0.292 && h <= 0.375)
        return 1.0;
    if (h >= 0.208 && h < 0.292)
        return (h - 0.208) / 0.0833;
    if (h > 0.375 && h <= 0.458)
        return (0.458 - h) / 0.0833;
    return 0.0;
}

void main()
{
    vec4 c = texture2D(inputImageTexture, textureCoordinate);
    vec2 hv = hueAndValue(c.rgb);
    vec3 rgb = clamp(saturationScaled(c.rgb, hv.y, 1.3 * (1.0 + 0.5 * greenBoost(hv.x))), 0.0, 1.0);

    vec4 result = vec4(foldedCurves(curve, 256.0, rgb), 1.0);
    if (isRGBOrBGR)
        gl_FragColor = result;
    else
        gl_FragColor = result.bgra;
}
)";

// The inputs here are levels that the master curve has already changed, not those of the pixel.
// Red is lowered in the darks, 45 to 37, and meets the diagonal at 250.
const CurveKnot kRedKnots[] = {{0, 0},     {10, 0},    {45, 37},   {63, 56},  {120, 116},
                               {169, 167}, {202, 201}, {250, 250}, {255, 255}};
// Blue loses in the darks, 63 to 50, and gains in the lights, 210 to 214; the change of sign lies
// between inputs 165 and 186.
const CurveKnot kBlueKnots[] = {{0, 0},     {14, 10},   {19, 14},   {21, 15},   {40, 30},   {45, 34},
                                {63, 50},   {84, 71},   {106, 95},  {112, 102}, {120, 111}, {165, 164},
                                {186, 188}, {210, 214}, {220, 224}, {235, 238}, {255, 255}};
const char* const kMasterCurveHex =
    "00020406080a0b0d10111314151718191b1c1d1f202122242627282a2b2c2d2e30313233343536383a3b3c3d3e3f414243444546"
    "4748494a4c4d4e505152535455565758595a5b5c5e5f606162636465666768696a6b6c6d6f707172737475767778797a7b7c7d7e"
    "80808182838485868788898a8b8c8d8e90919192939495969798999a9b9c9d9d9fa0a1a2a3a4a5a6a7a8a8a9aaabacadafb0b1b1"
    "b2b3b4b5b6b7b8b9b9babbbcbebfc0c1c1c2c3c4c5c6c7c8c8c9cacbcdcecfcfd0d1d2d3d4d5d5d6d7d8d9dadbdcdddedfe0e1e1"
    "e2e3e4e5e6e7e7e8eaebecededeeeff0f1f2f2f3f4f5f6f7f8f9fafbfcfcfdfeffffffffffffffffffffffffffffffff";

CurveTexels EvergreenCurveTexels() {
  const ToneCurve master = ToneCurve::FromHex(kMasterCurveHex);
  const ToneCurve red = ToneCurve::FromKnots(kRedKnots), blue = ToneCurve::FromKnots(kBlueKnots);
  CurveTexels texels(1);
  // The master curve must run first. Where it gives 120, red ends at 116, green stays at 120 and
  // blue ends at 111.
  texels.PutFolded(0, 0, [&](double x) { return red(master(x)); });
  texels.PutFolded(0, 1, master);
  texels.PutFolded(0, 2, [&](double x) { return blue(master(x)); });
  return texels;
}

}  // namespace

// One builder is enough, as the shader declares a single curve sampler.
ZemGPUImgEvergreenFilter::ZemGPUImgEvergreenFilter()
    : ZemGPUImgToneCurveFilter(
          std::string(kHsvShaderFunctions) + kFoldedCurveShaderFunctions + kEvergreenFragmentShader,
          EvergreenCurveTexels) {}
