/*
 * Draws one full-frame pass that adds a diagonal glow and then recolours each channel through a
 * precomputed table. The chain of curves is evaluated on the CPU into a 1D texture the first time
 * parameters are set, so the shader needs just one curve lookup per channel for each pixel.
 * SetShaderParams must run before DrawQuad: it selects the program, makes the curve texture if
 * there is none, and binds the curve on unit 3 and a second view of the input on unit 4. DrawQuad
 * draws and then clears those two units.
 */
#include "filters/ZemGPUImgNostalgiaFilter.h"

#include <algorithm>

#include "gpuimg/CurveTexels.h"

namespace {

// Taps that leave the frame are held at its edge texels. After the glow,
// the overlay of black and the fifteen curve lookups of each channel are one
// lookup in the folded curve texture (see FoldedCurveTexels).
const char* const kNostalgiaFragmentShader = R"(
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform sampler2D inputAtCentres;
uniform sampler1D curve;
uniform float texelWidthOffset;
uniform float texelHeightOffset;
uniform float blurSize;
uniform bool isRGBOrBGR;

vec4 inputInFrame(vec2 position, vec2 lowest)
{
    return texture2D(inputImageTexture, clamp(position, lowest, vec2(1.0) - lowest));
}

void main()
{
    vec2 P = textureCoordinate;
    vec2 texel = vec2(texelWidthOffset, texelHeightOffset);
    vec2 lowest = 0.5 * texel;
    vec4 c = texture2D(inputAtCentres, P);

    vec2 t = texel * blurSize;
    vec2 o1 = 1.3846153846 * t;
    vec2 o2 = 3.2307692308 * t;
    vec4 blur = c * 0.2270270270;
    blur += inputInFrame(P - o1, lowest) * 0.3162162162;
    blur += inputInFrame(P + o1, lowest) * 0.3162162162;
    blur += inputInFrame(P - o2, lowest) * 0.0702702703;
    blur += inputInFrame(P + o2, lowest) * 0.0702702703;

    vec4 s = clamp(vec4(1.0) - (vec4(1.0) - c) * (vec4(1.0) - blur), 0.0, 1.0);
    c = clamp((s - c) * 0.7 + c, 0.0, 1.0);

    vec4 result = vec4(foldedCurves(curve, 1024.0, c.rgb), 1.0);
    if (isRGBOrBGR)
        gl_FragColor = result;
    else
        gl_FragColor = result.bgra;
}
)";

// Knots are {input, output} pairs on a 0 to 255 scale, so {127, 155} sends 127 to 155. Every knot
// list here runs from input 0 to input 255 with inputs strictly rising and outputs never falling.
const CurveKnot kRedInputKnots[] = {{0, 0},     {22, 0},    {25, 3},    {29, 9},    {36, 22},   {42, 34},   {53, 54},
                                    {59, 64},   {60, 66},   {75, 90},   {85, 104},  {87, 107},  {99, 123},  {115, 142},
                                    {127, 155}, {142, 170}, {160, 186}, {176, 199}, {201, 218}, {237, 243}, {255, 255}};
const CurveKnot kGreenInputKnots[] = {{0, 0},     {18, 0},    {34, 23},   {48, 43},   {67, 70},   {78, 85},
                                      {80, 88},   {101, 116}, {120, 140}, {137, 160}, {149, 173}, {171, 195},
                                      {191, 212}, {210, 226}, {234, 242}, {255, 255}};
// Unlike red and green, which start at output 0, blue starts at 29, so black already carries some
// blue when it reaches the first master curve.
const CurveKnot kBlueInputKnots[] = {{0, 29},    {32, 29},   {47, 58},   {59, 80},   {68, 96},
                                     {78, 112},  {79, 114},  {93, 133},  {103, 145}, {122, 164},
                                     {138, 177}, {156, 190}, {184, 209}, {216, 230}, {255, 255}};
const CurveKnot kFirstMasterKnots[] = {{0, 29},    {63, 29},   {95, 70},   {117, 97},  {133, 116}, {148, 133},
                                       {166, 152}, {173, 159}, {186, 171}, {200, 183}, {211, 194}, {221, 206},
                                       {230, 218}, {232, 221}, {250, 247}, {255, 255}};
const char* const kSecondMasterCurveHex =
    "000306080b0e101215181a1d1e21232527292b2d2f3132343536383a3b3d3e3f41414244454648494a4b4c4d4e4f505253545556"
    "5758595a5b5c5d5e5f606162636465666768696a6b6c6d6e6f7070717273737475767778797a7b7b7c7d7e7f7f80818283848586"
    "87878788898a8b8c8c8d8e8f909192929393949595969798999a9a9b9c9d9e9e9f9fa0a1a1a2a3a4a4a5a6a7a7a8a9aaaaaaabac"
    "adadaeafb0b0b1b2b3b3b4b5b5b6b6b7b7b8b9bababbbcbcbdbebfbfc0c1c1c2c2c2c3c4c5c5c6c7c7c8c9c9cacbcbcccdcdcece"
    "cfcfd0d1d1d2d3d3d4d5d5d6d7d7d8d9d9d9d9dadbdbdcdddddedfdfe0e1e1e2e3e3e4e4e5e5e5e6e7e7e8e8e9eaeaeb";
// The output knots stay at 51 from input 0 through 97. As this curve runs last, it sets how dark
// the final image can get.
const CurveKnot kLastMasterKnots[] = {{0, 51},    {97, 51},   {116, 70},  {130, 85},  {142, 99},
                                      {152, 112}, {162, 126}, {169, 137}, {187, 166}, {203, 189},
                                      {209, 197}, {211, 200}, {228, 222}, {250, 249}, {255, 255}};
const CurveKnot kRedTintKnots[] = {{0, 42},    {13, 51},   {48, 76},   {60, 85},   {79, 100},  {97, 115},  {119, 135},
                                   {174, 191}, {175, 191}, {182, 198}, {202, 215}, {221, 230}, {244, 247}, {255, 255}};
const CurveKnot kGreenTintKnots[] = {{0, 15},    {31, 49},   {65, 86},   {95, 118},  {123, 147}, {152, 176}, {171, 194},
                                     {188, 209}, {203, 221}, {217, 231}, {229, 239}, {250, 252}, {255, 255}};
const CurveKnot kBlueTintKnots[] = {{0, 14},    {39, 55},   {67, 84},   {124, 141}, {155, 170},
                                    {182, 194}, {203, 212}, {244, 246}, {255, 255}};

// The same constants serve binding and unbinding. ZemGPUImgSkinBeautifyFilter also uses units 3
// and 4, for its smoothed frame and mask.
constexpr int kCurveUnit = 3;
constexpr int kCentreUnit = 4;
// The glowed value falls between levels, where the chain bends by up to a
// few levels; four entries per level follow it within a level.
constexpr int kFoldedEntries = 1024;

// Per channel: the overlay of black at 30 %, the channel's input curve, the
// first and second master curves, the channel's tint curve and the last
// master curve.
CurveTexels FoldedCurveTexels() {
  // Index 0 is red, 1 green and 2 blue, here and in the tint array, matching the c.rgb order in
  // which the shader looks the channels up.
  const ToneCurve input[3] = {ToneCurve::FromKnots(kRedInputKnots), ToneCurve::FromKnots(kGreenInputKnots),
                              ToneCurve::FromKnots(kBlueInputKnots)};
  const ToneCurve tint[3] = {ToneCurve::FromKnots(kRedTintKnots), ToneCurve::FromKnots(kGreenTintKnots),
                             ToneCurve::FromKnots(kBlueTintKnots)};
  const ToneCurve first = ToneCurve::FromKnots(kFirstMasterKnots), second = ToneCurve::FromHex(kSecondMasterCurveHex),
                  last = ToneCurve::FromKnots(kLastMasterKnots);
  // The shader passes this entry count to foldedCurves as the literal 1024.0, so the two must
  // change together.
  CurveTexels texels(1, kFoldedEntries);
  for (int channel = 0; channel < 3; ++channel)
    texels.PutFolded(0, channel, [&](double x) {
      // Overlaying black gives 0 below one half and 2x - 1 from there up; both meet at 0 for x =
      // 0.5, so there is no jump. For x = 0.8, u is 0.6 and the 30 % mix gives (0.6 - 0.8) * 0.3 +
      // 0.8 = 0.74; for x = 0.4, u is 0 and the result is 0.28.
      const double u = x < 0.5 ? 0.0 : 1.0 - (1.0 - x) * 2.0;
      x = std::clamp((u - x) * 0.3 + x, 0.0, 1.0);
      // Read from the inside out. The curves are not interchangeable, so a different nesting gives
      // different colours.
      return last(tint[channel](second(first(input[channel](x)))));
    });
  return texels;
}

}  // namespace

// The shared functions go in front because GLSL needs foldedCurves declared before main calls it.
// A curveTexture of 0 means it is not made yet.
ZemGPUImgNostalgiaFilter::ZemGPUImgNostalgiaFilter()
    : filterFragmentShaderSource(std::string(kFoldedCurveShaderFunctions) + kNostalgiaFragmentShader),
      curveTexture(0),
      blurSize(1.0f) {}

// A virtual call in a destructor would not reach a derived override anyway; the qualified name
// makes that plain. Deleting GL names needs their context to be current.
ZemGPUImgNostalgiaFilter::~ZemGPUImgNostalgiaFilter() { ZemGPUImgNostalgiaFilter::ReleaseGLResources(); }

void ZemGPUImgNostalgiaFilter::CreateCurveTexture() {
  if (!curveTexture) curveTexture = FoldedCurveTexels().CreateTextureOnUnit(kCurveUnit);
}

// InitProgram comes first because the uniform lookups and glUniform calls below work on its
// program.
void ZemGPUImgNostalgiaFilter::SetShaderParams(GLuint texture, bool isRGBOrBGR) {
  InitProgram(vertexShaderSource, filterFragmentShaderSource);
  CreateCurveTexture();
  curveUniformLocation = UniformLocation("curve");
  SetTexelOffsetUniforms(texelWidthOffsetUniformLocation, texelHeightOffsetUniformLocation);
  blurSizeUniformLocation = UniformLocation("blurSize");
  // Sent on every call, so a changed blurSize takes effect at the next render. At 1 the taps lie
  // about 1.38 and 3.23 texels away on both axes.
  glUniform1f(blurSizeUniformLocation, blurSize);
  BindCurveTexture(program, "curve", GL_TEXTURE_1D, curveTexture, kCurveUnit);
  // The centre tap falls on its texel's centre: the input bound a second
  // time, with nearest sampling where that reads the same texel, costs less
  // than the blur's linear taps.
  GLint viewport[4] = {0, 0, 0, 0};
  // Elements 2 and 3 are the width and height being drawn, which the sampler compares with the
  // input, so the viewport must already be set for this pass.
  glGetIntegerv(GL_VIEWPORT, viewport);
  centreSampler.Bind(kCentreUnit, texture, viewport[2], viewport[3]);
  glUniform1i(UniformLocation("inputAtCentres"), kCentreUnit);
  BindInputTexture(texture, isRGBOrBGR);
}

// The unbinding has to follow the draw, which still samples both units.
void ZemGPUImgNostalgiaFilter::DrawQuad() {
  ZemGPUImgBaseFilter::DrawQuad();
  centreSampler.Unbind();
  UnbindExtraTexture(kCentreUnit);
  UnbindCurveTexture(GL_TEXTURE_1D, kCurveUnit);
}

// The destructor calls this again even if the owner already has, so each step must cope with
// having nothing left to release.
void ZemGPUImgNostalgiaFilter::ReleaseGLResources() {
  ZemGPUImgBaseFilter::ReleaseGLResources();
  centreSampler.Release();
  DeleteTextureName(curveTexture);
}
