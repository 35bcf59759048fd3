/*
 * Draws one axis of a smoothing pass with a program chosen by level, and falls back when a program
 * cannot be built. The constructor writes the five unrolled shader texts and the weight tables; a
 * variant is acquired only when a draw first needs its band. SetShaderParams or
 * SetShaderParamsTable prepares the loop or table program and the input texture, then DrawQuad
 * normally switches to the unrolled variant and sets its uniforms afresh. The level ties these
 * together: the owner writes it, ChooseProgram may lower it, and both the band and the uploaded
 * value follow from it.
 */
#include "filters/ZemGPUImgBilateral1DFilter.h"

#include <cmath>
#include <string>

#include "gpuimg/SharedPrograms.h"

namespace {

// Declarations every bilateral text shares. Taps are addressed by window
// position, so each one reads one texel centre.
const char* const kBilateralCommonShader = R"(
uniform sampler2D inputImageTexture;
uniform float distanceNormalizationFactor;
uniform float texelWidthOffset;
uniform float texelHeightOffset;
uniform bool isRGBOrBGR;
uniform bool bVerticalOrHorizonal;

const float SIGMA = 20.0;
const float BSIGMA = 0.08;

float normpdf(float x, float sigma)
{
    return 0.39894 * exp(-0.5 * x * x / (sigma * sigma)) / sigma;
}

float normpdf3(vec3 v, float sigma)
{
    return 0.39894 * exp(-0.5 * dot(v, v) / (sigma * sigma)) / sigma;
}

vec3 tapAt(float offset)
{
    vec2 delta = bVerticalOrHorizonal ? vec2(offset, 0.0) : vec2(0.0, offset);
    return texture2D(inputImageTexture,
                     (gl_FragCoord.xy + delta) * vec2(texelWidthOffset, texelHeightOffset)).rgb;
}

void writeResult(vec3 sum, float Z)
{
    vec4 result = vec4(sum / Z, 1.0);
    if (isRGBOrBGR)
        gl_FragColor = result;
    else
        gl_FragColor = result.bgra;
}
)";

// The loop program: the radius follows the level, up to 9 at level 100. The
// radius is held to the kernel array, so a level outside 0..100 cannot index
// past it.
const char* const kGenericMainShader = R"(
#define MSIZE 19
void main()
{
    vec3 c = tapAt(0.0);
    int k = int(19.0 * (distanceNormalizationFactor / 100.0) / 2.0);
    if (k < 0)
        k = 0;
    if (k > (MSIZE - 1) / 2)
        k = (MSIZE - 1) / 2;
    float kernel[MSIZE];
    for (int j = 0; j <= k; ++j) {
        kernel[k + j] = normpdf(float(j), SIGMA);
        kernel[k - j] = kernel[k + j];
    }
    float bZ = 1.0 / normpdf(0.0, BSIGMA);
    float Z = 0.0;
    vec3 sum = vec3(0.0);
    for (int i = -k; i <= k; ++i) {
        vec3 cc = tapAt(float(i));
        float w = normpdf3(cc - c, BSIGMA) * bZ * kernel[k] * kernel[k + i];
        Z += w;
        sum += w * cc;
    }
    writeResult(sum, Z);
}
)";

// The table-driven program: distance and colour weights from uniform tables.
// A squared colour distance beyond the colour table reads its last entry.
const char* const kTableMainShader = R"(
#define MSIZE 20
uniform float gauss_num_array_space[19];
uniform int gaussKenelUsedNum_space;
uniform float gauss_num_array_color[256];
void main()
{
    vec3 c = tapAt(0.0);
    int k = int((20.0 * distanceNormalizationFactor / 100.0 - 1.0) / 2.0);
    if (k < 0)
        k = 0;
    if (k > 9)
        k = 9;
    float kernel[MSIZE];
    for (int j = 0; j <= k; ++j) {
        kernel[k + j] = gauss_num_array_space[j];
        kernel[k - j] = kernel[k + j];
    }
    float bZ = 1.0 / gauss_num_array_color[0];
    float Z = 0.0;
    vec3 sum = vec3(0.0);
    for (int i = -k; i <= k; ++i) {
        vec3 cc = tapAt(float(i));
        vec3 diff = cc - c;
        int index = int(floor(dot(diff, diff) * 255.0));
        if (index > 255)
            index = 255;
        float w = gauss_num_array_color[index] * bZ * kernel[k] * kernel[k + i];
        Z += w;
        sum += w * cc;
    }
    writeResult(sum, Z);
}
)";

// GLSL without implicit conversions rejects an int where a float is due, so the generated numbers
// carry a decimal point: -3 becomes -3.0.
std::string FloatLiteral(int value) { return std::to_string(value) + ".0"; }

// The loop program with the radius fixed and every step written out, so the
// compiler has nothing left to unroll and folds every weight that does not
// depend on the pixel into a constant. The arithmetic of each tap is the
// loop's, term for term, so both give the same image. Taps step from the
// centre's texel by whole texels, and the centre tap reuses the centre's
// colour instead of reading it again.
std::string UnrolledVariantShader(int radius) {
  // The centre tap's array index equals the radius: at radius 3 the kernel has 7 entries, the
  // centre is entry 3, and taps -3 to 3 read entries 0 to 6.
  const std::string centre = std::to_string(radius);
  std::string text = kBilateralCommonShader;
  text += R"(void main()
{
    vec2 step = bVerticalOrHorizonal ? vec2(texelWidthOffset, 0.0) : vec2(0.0, texelHeightOffset);
    vec2 centre = gl_FragCoord.xy * vec2(texelWidthOffset, texelHeightOffset);
    vec3 c = texture2D(inputImageTexture, centre).rgb;
)";
  text += "    float kernel[" + std::to_string(2 * radius + 1) + "];\n";
  text += "    kernel[" + centre + "] = normpdf(0.0, SIGMA);\n";
  // Weights are symmetric, so each distance is worked out once and copied to the mirror entry; at
  // radius 3, distance 2 fills entries 5 and 1.
  for (int j = 1; j <= radius; ++j) {
    text += "    kernel[" + std::to_string(radius + j) + "] = normpdf(" + FloatLiteral(j) + ", SIGMA);\n";
    text += "    kernel[" + std::to_string(radius - j) + "] = kernel[" + std::to_string(radius + j) + "];\n";
  }
  text += "    float bZ = 1.0 / normpdf(0.0, BSIGMA);\n    float Z = 0.0;\n    vec3 sum = vec3(0.0);\n";
  text += "    vec3 cc;\n    float w;\n";
  for (int i = -radius; i <= radius; ++i) {
    if (i == 0)
      text += "    cc = c;\n";
    else
      text += "    cc = texture2D(inputImageTexture, centre + " + FloatLiteral(i) + " * step).rgb;\n";
    // bZ scales the colour weight to 1 for a tap of the centre's own colour. The centre tap always
    // has that weight, which keeps Z above 0 for the final division.
    text += "    w = normpdf3(cc - c, BSIGMA) * bZ * kernel[" + centre + "] * kernel[" +
            std::to_string(radius + i) + "];\n";
    text += "    Z += w;\n    sum += w * cc;\n";
  }
  text += "    writeResult(sum, Z);\n}\n";
  return text;
}

// Bands of the level, variantPrograms order: radius 9 for f > 80 down to
// radius 1 for f <= 20.
int VariantIndexForLevel(float f) {
  // The bounds are inclusive, and ChooseProgram relies on it: a level lowered to 80 has to fall in
  // band 1, not back in band 0. Levels below 0 land in band 4 and those above 100 in band 0, so
  // the index stays within the arrays.
  if (f <= 20.0f) return 4;
  if (f <= 40.0f) return 3;
  if (f <= 60.0f) return 2;
  if (f <= 80.0f) return 1;
  return 0;
}

int RadiusOfVariant(int index) { return 9 - 2 * index; }

// Highest level of a band: 80, 60, 40 and 20 for indices 1 to 4.
float BandUpperBound(int index) { return 100.0f - 20.0f * static_cast<float>(index); }

// At sigma 20 a tap 9 texels away keeps about 90 % of the centre's weight, while at sigma 0.08 a
// colour distance of 0.16 keeps about 14 %.
double NormalDensity(double x, float sigma) {
  const float variance = sigma * sigma;
  return 0.39894 * std::exp(-0.5 * x * x / variance) / sigma;
}

}  // namespace

ZemGPUImgBilateral1DFilter::ZemGPUImgBilateral1DFilter()
    : filterFragmentShaderSource(std::string(kBilateralCommonShader) + kGenericMainShader),
      tableFragmentShaderSource(std::string(kBilateralCommonShader) + kTableMainShader),
      spaceSigma(20.0f),
      colorSigma(0.08f),
      spaceGaussCount(kSpaceTableSize),
      colorGaussCount(kColorTableSize),
      bUseVariantPrograms(true),
      bVerticalOrHorizonal(true),
      distanceNormalizationFactor(8.0f),
      variantPrograms{0, 0, 0, 0, 0} {
  bSamplesInputAtTexelCentres = true;
  bDrawCoversTarget = true;
  for (int index = 0; index < kVariantCount; ++index)
    variantFragmentShaderSources[index] = UnrolledVariantShader(RadiusOfVariant(index));
  // Needs the sigmas from the initialiser list. The tables are filled here only, so a sigma
  // written later does not reach them.
  BuildGaussTables();
}

ZemGPUImgBilateral1DFilter::~ZemGPUImgBilateral1DFilter() { DeleteVariantPrograms(); }

void ZemGPUImgBilateral1DFilter::BuildGaussTables() {
  for (int i = 0; i < kSpaceTableSize; ++i)
    spaceGaussTable[i] = static_cast<float>(NormalDensity(static_cast<double>(i), spaceSigma));
  for (int i = 0; i < kColorTableSize; ++i) {
    const float x = static_cast<float>(i) / 256.0f;
    colorGaussTable[i] = static_cast<float>(NormalDensity(static_cast<double>(x), colorSigma));
  }
}

int ZemGPUImgBilateral1DFilter::VariantRadiusForLevel(float f) { return RadiusOfVariant(VariantIndexForLevel(f)); }

void ZemGPUImgBilateral1DFilter::DeleteVariantPrograms() {
  for (GLuint& variant : variantPrograms) {
    // The programs came from SharedPrograms::Acquire, so they are handed back there; the zero
    // makes ChooseProgram acquire the variant again.
    SharedPrograms::Release(variant);
    variant = 0;
  }
}

void ZemGPUImgBilateral1DFilter::ReleaseGLResources() {
  ZemGPUImgBaseFilter::ReleaseGLResources();
  DeleteVariantPrograms();
}

// Each failure moves the level to the top of the next lower band, so the loop ends after at most
// five attempts. With level 90 and no radius 9 program, the level becomes 80, which selects radius
// 7. The lowered level stays in the member, so later draws begin in the band that worked until the
// owner writes a new level.
GLuint ZemGPUImgBilateral1DFilter::ChooseProgram() {
  for (;;) {
    const int index = VariantIndexForLevel(distanceNormalizationFactor);
    GLuint& variant = variantPrograms[index];
    if (variant) return variant;
    variant = SharedPrograms::Acquire(vertexShaderSource, variantFragmentShaderSources[index]);
    if (variant) return variant;
    // Nothing is left to try below radius 1. Level 0 makes the generic loop use radius 0, a single
    // tap that returns the pixel's own colour.
    if (index == kVariantCount - 1) {
      bUseVariantPrograms = false;
      distanceNormalizationFactor = 0.0f;
      return 0;
    }
    distanceNormalizationFactor = BandUpperBound(index + 1);
  }
}

void ZemGPUImgBilateral1DFilter::DrawQuad() {
  if (!bUseVariantPrograms) {
    ZemGPUImgBaseFilter::DrawQuad();
    return;
  }
  // This may lower the level, so the index is worked out again afterwards. If no variant was
  // built, level 0 leads to the empty slot 4: this draw ends in the clear and the next ones take
  // the branch above.
  ChooseProgram();
  const GLuint variant = variantPrograms[VariantIndexForLevel(distanceNormalizationFactor)];
  DrawWithVariantProgram(variant, inputTexture, true);
}

void ZemGPUImgBilateral1DFilter::DrawWithVariantProgram(GLuint variant, GLuint texture, bool isRGBOrBGR) {
  if (!variant) {
    ClearInsteadOfEmptyDraw();
    return;
  }
  // The glUniform calls act on the program in use, so this comes before all of them.
  glUseProgram(variant);
  const GLint position = glGetAttribLocation(variant, "position");
  const GLint texCoord = glGetAttribLocation(variant, "inputTextureCoordinate");
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glUniform1i(glGetUniformLocation(variant, "inputImageTexture"), 0);
  glUniform1i(glGetUniformLocation(variant, "isRGBOrBGR"), isRGBOrBGR ? 1 : 0);
  SetSmoothingUniforms(variant);
  DrawQuadWithAttributes(position, texCoord, quadVertices, quadTexCoords);
}

void ZemGPUImgBilateral1DFilter::SetSmoothingUniforms(GLuint currentProgram) {
  // Locations differ between programs, so the members hold those of whichever program was set up
  // last. A variant's radius is fixed in its text, so its level uniform may have no location; GL
  // ignores an upload to -1.
  bVerticalOrHorizonalUniformLocation = glGetUniformLocation(currentProgram, "bVerticalOrHorizonal");
  distanceNormalizationFactorUniformLocation = glGetUniformLocation(currentProgram, "distanceNormalizationFactor");
  texelWidthOffsetUniformLocation = glGetUniformLocation(currentProgram, "texelWidthOffset");
  texelHeightOffsetUniformLocation = glGetUniformLocation(currentProgram, "texelHeightOffset");
  SetTexelOffsetUniforms(currentProgram);
  glUniform1f(distanceNormalizationFactorUniformLocation, distanceNormalizationFactor);
  glUniform1i(bVerticalOrHorizonalUniformLocation, bVerticalOrHorizonal ? 1 : 0);
}

void ZemGPUImgBilateral1DFilter::SetShaderParams(GLuint texture, bool isRGBOrBGR) {
  InitProgram(vertexShaderSource, filterFragmentShaderSource);
  SetSmoothingUniforms(program);
  BindInputTexture(texture, isRGBOrBGR);
}

// DrawQuad leaves this program for a variant as long as bUseVariantPrograms is true.
void ZemGPUImgBilateral1DFilter::SetShaderParamsTable(GLuint texture, bool isRGBOrBGR) {
  InitProgram(vertexShaderSource, tableFragmentShaderSource);
  SetSmoothingUniforms(program);
  gaussNumArraySpaceUniformLocation = UniformLocation("gauss_num_array_space");
  gaussKenelUsedNumSpaceUniformLocation = UniformLocation("gaussKenelUsedNum_space");
  gaussNumArrayColorUniformLocation = UniformLocation("gauss_num_array_color");
  // The location of an array's name is that of its first element, so one call fills the whole
  // table; the counts match the shader's 19 and 256.
  glUniform1fv(gaussNumArraySpaceUniformLocation, kSpaceTableSize, spaceGaussTable);
  glUniform1i(gaussKenelUsedNumSpaceUniformLocation, spaceGaussCount);
  glUniform1fv(gaussNumArrayColorUniformLocation, kColorTableSize, colorGaussTable);
  BindInputTexture(texture, isRGBOrBGR);
}
