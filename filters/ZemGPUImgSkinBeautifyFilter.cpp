#include "filters/ZemGPUImgSkinBeautifyFilter.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "gpuimg/SharedPrograms.h"

namespace {

// The blend stage; its pass applies blendWithSmoothed to the chain's input.
// The two factors sum to 1.1, not 1: outside the mask a pixel comes out at
// 1.1 times its input, fully inside at 0.4 x input + 0.7 x smoothed.
const char* const kBlendStageShader = R"(
uniform sampler2D inputImageTextureSecond;
uniform sampler2D inputImageMask;
uniform float firstBlendFactor;
uniform float secondBlendFactor;

vec4 blendWithSmoothed(vec4 first)
{
    vec4 second = texture2D(inputImageTextureSecond, textureCoordinate);
    float m = texture2D(inputImageMask, textureCoordinate).r;
    vec4 mixed = first * (1.0 - m) + second * m;
    vec4 result = first * firstBlendFactor + mixed * secondBlendFactor;
    result.a = 1.0;
    return result;
}
)";

// What an 8-bit target stores for v, as a texture then reads it back: every
// channel clamped, scaled to 255, rounded to the nearest whole number (halves
// to even) and scaled back by the reciprocal of 255. Stages chained in one
// pass through it read the very values their separate passes would read.
const char* const kStoredAs8BitShader = R"(
float storedChannel(float v)
{
    float scaled = clamp(v, 0.0, 1.0) * 255.0;
    float rounded = floor(scaled + 0.5);
    if (rounded - scaled == 0.5 && mod(rounded, 2.0) == 1.0)
        rounded -= 1.0;
    return rounded * (1.0 / 255.0);
}

vec4 storedAs8Bit(vec4 v)
{
    return vec4(storedChannel(v.r), storedChannel(v.g), storedChannel(v.b), storedChannel(v.a));
}
)";

constexpr int kSmoothedUnit = 3;
constexpr int kMaskUnit = 4;
// Units of the chained pass's own extra textures; the separate passes read
// them on unit 3.
constexpr int kChainedCurveUnit = 5;
constexpr int kChainedTableUnit = 6;
constexpr int kChainedColourUnit = 7;
// The unit a tone-curve filter's own pass binds its curve to and unbinds.
constexpr int kColourPassCurveUnit = 3;

float ClampTo(float value, float low, float high) { return std::min(high, std::max(low, value)); }

struct StageText {
  int bit;
  const char* source;
  const char* function;
};

const StageText kStageTexts[] = {
    {ZemGPUImgSkinBeautifyFilter::kBlendStage, kBlendStageShader, "blendWithSmoothed"},
    {ZemGPUImgSkinBeautifyFilter::kWhiteningStage, nullptr, "whiten"},
    {ZemGPUImgSkinBeautifyFilter::kRuddyStage, nullptr, "lookUp"},
    {ZemGPUImgSkinBeautifyFilter::kColourStage, nullptr, "colourCurves"},
};

const char* StageSource(const StageText& stage, const char* colourStage) {
  if (stage.bit == ZemGPUImgSkinBeautifyFilter::kWhiteningStage) return ZemGPUImgLightingFilter::StageShader();
  if (stage.bit == ZemGPUImgSkinBeautifyFilter::kRuddyStage) return ZemGPUImgLookupBaseFilter::StageShader();
  if (stage.bit == ZemGPUImgSkinBeautifyFilter::kColourStage) return colourStage;
  return stage.source;
}

// The per-pixel stages of `stages` in one pass: each stage's result goes to
// its own target (gl_FragData[n], in stage order) as its separate pass would
// write it, and on to the next stage as that pass would read it back.
std::string ChainedStagesShader(int stages, const char* colourStage) {
  std::string declarations = std::string(kStageInputsShader) + kStoredAs8BitShader;
  std::string body = "void main()\n{\n    vec4 c = texture2D(inputImageTexture, textureCoordinate);\n    vec4 written;\n";
  int output = 0;
  for (const StageText& stage : kStageTexts) {
    if (!(stages & stage.bit)) continue;
    declarations += StageSource(stage, colourStage);
    if (output > 0) body += "    c = storedAs8Bit(written);\n";
    body += std::string("    written = ") + stage.function + "(c);\n";
    body += "    if (!isRGBOrBGR)\n        written = written.bgra;\n";
    body += "    gl_FragData[" + std::to_string(output++) + "] = written;\n";
  }
  return declarations + body + "}\n";
}

int StageCount(int stages) {
  int count = 0;
  for (const StageText& stage : kStageTexts) count += (stages & stage.bit) ? 1 : 0;
  return count;
}

}  // namespace

ZemGPUImgSkinBeautifyFilter::ZemGPUImgSkinBeautifyFilter()
    : filterFragmentShaderSource(SingleStageFragmentShader(kBlendStageShader, "blendWithSmoothed")),
      firstBlendFactor(1.0f),
      secondBlendFactor(1.0f),
      smoothedTexture(0),
      skinMaskTexture(0),
      redFaceLevel(0.0f),
      whiteSkinLevel(0.0f),
      skinSmoothLevel(50.0f) {
  bSamplesInputAtTexelCentres = true;
  bDrawCoversTarget = true;
}

ZemGPUImgSkinBeautifyFilter::~ZemGPUImgSkinBeautifyFilter() { ZemGPUImgSkinBeautifyFilter::ReleaseGLResources(); }

void ZemGPUImgSkinBeautifyFilter::ReleaseGLResources() {
  ZemGPUImgBaseFilter::ReleaseGLResources();
  lightingFilter.ReleaseGLResources();
  skinDetectFilter.ReleaseGLResources();
  maskGaussFilterX.ReleaseGLResources();
  maskGaussFilterY.ReleaseGLResources();
  fairytaleFilter.ReleaseGLResources();
  bilateralFilterX.ReleaseGLResources();
  bilateralFilterY.ReleaseGLResources();
  for (GLuint& chained : chainedPrograms) {
    SharedPrograms::Release(chained);
    chained = 0;
  }
  if (chainedFramebuffer) glDeleteFramebuffers(1, &chainedFramebuffer);
  chainedFramebuffer = 0;
  smoothedSampler.Release();
}

void ZemGPUImgSkinBeautifyFilter::SetBlendStageInputs(GLuint stageProgram) {
  firstBlendFactorUniformLocation = glGetUniformLocation(stageProgram, "firstBlendFactor");
  secondBlendFactorUniformLocation = glGetUniformLocation(stageProgram, "secondBlendFactor");
  inputImageTextureSecondUniformLocation = glGetUniformLocation(stageProgram, "inputImageTextureSecond");
  inputImageMaskUniformLocation = glGetUniformLocation(stageProgram, "inputImageMask");
  glUniform1f(firstBlendFactorUniformLocation, firstBlendFactor);
  glUniform1f(secondBlendFactorUniformLocation, secondBlendFactor);
  BindExtraTexture(stageProgram, "inputImageTextureSecond", smoothedTexture, kSmoothedUnit);
  BindExtraTexture(stageProgram, "inputImageMask", skinMaskTexture, kMaskUnit);
}

void ZemGPUImgSkinBeautifyFilter::SetShaderParams(GLuint texture, bool isRGBOrBGR) {
  InitProgram(vertexShaderSource, filterFragmentShaderSource);
  SetBlendStageInputs(program);
  BindInputTexture(texture, isRGBOrBGR);
}

int ZemGPUImgSkinBeautifyFilter::RenderToTexture(GLuint input, int* outTexture, int width, int height) {
  int stages = 0;
  if (skinSmoothLevel > 0.0f) stages |= kBlendStage;
  if (whiteSkinLevel > 0.0f) {
    lightingFilter.whitelevel = ClampTo(whiteSkinLevel / 70.0f, 0.0f, 100.0f);
    stages |= kWhiteningStage;
  }
  if (redFaceLevel > 0.0f) {
    fairytaleFilter.blendFactor = ClampTo(redFaceLevel * 50.0f, 0.0f, 100.0f) / 100.0f;
    stages |= kRuddyStage;
  }
  const bool colourChains = followingColourFilter && followingColourFilter->StageShader();
  if (colourChains) stages |= kColourStage;
  if (stages & kBlendStage) PrepareBlend(input, stages, width, height);
  GLuint current = 0;
  if (!(bChainPerPixelStages && StageCount(stages) > 1 && RenderChained(input, stages, width, height, &current)))
    current = RenderStagesApart(input, stages, width, height);
  if (followingColourFilter && !colourChains) {
    int pass = 0;
    current = static_cast<GLuint>(
        followingColourFilter->ZemGPUImgBaseFilter::RenderToTexture(current, &pass, width, height));
  }
  *outTexture = static_cast<int>(current);
  return *outTexture;
}

GLuint ZemGPUImgSkinBeautifyFilter::RenderStagesApart(GLuint input, int stages, int width, int height) {
  GLuint current = input;
  int pass = 0;
  if (stages & kBlendStage) {
    smoothedSampler.Bind(kSmoothedUnit, smoothedTexture, width, height);
    current = static_cast<GLuint>(ZemGPUImgBaseFilter::RenderToTexture(input, &pass, width, height));
    smoothedSampler.Unbind();
  }
  if (stages & kWhiteningStage)
    current = static_cast<GLuint>(lightingFilter.RenderToTexture(current, &pass, width, height));
  if (stages & kRuddyStage)
    current = static_cast<GLuint>(fairytaleFilter.RenderToTexture(current, &pass, width, height));
  if (stages & kColourStage)
    current = static_cast<GLuint>(
        followingColourFilter->ZemGPUImgBaseFilter::RenderToTexture(current, &pass, width, height));
  return current;
}

void ZemGPUImgSkinBeautifyFilter::PrepareBlend(GLuint input, int stages, int width, int height) {
  const float level = ClampTo(skinSmoothLevel, 0.0f, 100.0f);
  bilateralFilterX.bVerticalOrHorizonal = true;
  bilateralFilterX.distanceNormalizationFactor = level;
  const GLuint alongX = bilateralFilterX.RenderIntoTarget(input, AlongXTarget(input, stages), width, height);
  bilateralFilterY.bVerticalOrHorizonal = false;
  bilateralFilterY.distanceNormalizationFactor = level;
  smoothedTexture = bilateralFilterY.RenderIntoTarget(alongX, SmoothedTarget(input, stages), width, height);
  skinMaskTexture = RenderSkinMask(input, width, height);
  firstBlendFactor = 0.4f;
  secondBlendFactor = 0.7f;
}

// The first pass's result is dead once the second has read it; the chain's
// last pass writes its own target only after that.
GPUImgFrameBuffer& ZemGPUImgSkinBeautifyFilter::AlongXTarget(GLuint input, int stages) {
  GPUImgFrameBuffer& last = StagePasses(stages).back()->frameBuffer;
  if (bKeepStageResults || last.colorTexture == input) return bilateralFilterX.frameBuffer;
  return last;
}

// Only the blend, the first stage, reads the smoothed frame. With the colour
// stage last the chain writes the colour filter's target itself (the first
// pass's result is there), so the smoothed frame goes into ruddy tone's: the
// chained pass then writes its last stage alone, and ruddy tone's own pass
// comes after the blend.
GPUImgFrameBuffer& ZemGPUImgSkinBeautifyFilter::SmoothedTarget(GLuint input, int stages) {
  GPUImgFrameBuffer* target = lentSmoothedTarget;
  if (!bKeepStageResults && (stages & kColourStage)) target = &fairytaleFilter.frameBuffer;
  if (!target || target->colorTexture == input) return bilateralFilterY.frameBuffer;
  return *target;
}

// Made from the unsmoothed frame, so every smoothing level sees one mask.
GLuint ZemGPUImgSkinBeautifyFilter::RenderSkinMask(GLuint input, int width, int height) {
  const int maskWidth = width / 3;
  const int maskHeight = height / 3;
  int mask = 0;
  skinDetectFilter.RenderToTexture(input, &mask, maskWidth, maskHeight);
  int blurredX = 0;
  maskGaussFilterX.bVerticalOrHorizonal = true;
  maskGaussFilterX.RenderToTexture(static_cast<GLuint>(mask), &blurredX, maskWidth, maskHeight);
  maskGaussFilterY.bVerticalOrHorizonal = false;
  // The detected mask is dead once the blur's first pass has read it.
  GPUImgFrameBuffer& blurred = bKeepStageResults ? maskGaussFilterY.frameBuffer : skinDetectFilter.frameBuffer;
  return maskGaussFilterY.RenderIntoTarget(static_cast<GLuint>(blurredX), blurred, maskWidth, maskHeight);
}

// The stages' passes in stage order, with the target each writes.
std::vector<ZemGPUImgBaseFilter*> ZemGPUImgSkinBeautifyFilter::StagePasses(int stages) {
  std::vector<ZemGPUImgBaseFilter*> passes;
  if (stages & kBlendStage) passes.push_back(this);
  if (stages & kWhiteningStage) passes.push_back(&lightingFilter);
  if (stages & kRuddyStage) passes.push_back(&fairytaleFilter);
  if (stages & kColourStage) passes.push_back(followingColourFilter);
  return passes;
}

bool ZemGPUImgSkinBeautifyFilter::RenderChained(GLuint input, int stages, int width, int height, GLuint* result) {
  const std::vector<ZemGPUImgBaseFilter*> passes = StagePasses(stages);
  GLint drawBuffers = 0;
  glGetIntegerv(GL_MAX_DRAW_BUFFERS, &drawBuffers);
  if (drawBuffers < static_cast<GLint>(passes.size())) return false;
  bool complete = true;
  for (ZemGPUImgBaseFilter* pass : passes)
    if (bKeepStageResults || pass == passes.back()) complete = pass->frameBuffer.Prepare(width, height) && complete;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  // The separate passes keep what they do for targets that cannot be drawn
  // into and for host state that lets a clear show through.
  if (!complete || !QuadWritesEveryPixel()) return false;
  const GLuint chained = ChainedProgram(stages);
  if (!chained || !BindChainedTargets(passes)) return false;

  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  glViewport(0, 0, width, height);
  DrawChained(chained, input, stages, width, height);
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  UnbindChainedTargets(passes.size());

  // Each pass's filter is left as its own render would leave it.
  GLuint previous = input;
  for (ZemGPUImgBaseFilter* pass : passes) {
    pass->inputTexture = previous;
    previous = pass->frameBuffer.colorTexture;
  }
  *result = previous;
  return true;
}

// Programs with the colour stage are remade when the colour filter's text
// changes.
GLuint ZemGPUImgSkinBeautifyFilter::ChainedProgram(int stages) {
  const char* colourStage = (stages & kColourStage) ? followingColourFilter->StageShader() : nullptr;
  if (colourStage && colourStage != chainedColourStage) {
    for (int other = 0; other < 16; ++other)
      if (other & kColourStage) {
        SharedPrograms::Release(chainedPrograms[other]);
        chainedPrograms[other] = 0;
      }
    chainedColourStage = colourStage;
  }
  GLuint& chained = chainedPrograms[stages];
  if (!chained) chained = SharedPrograms::Acquire(vertexShaderSource, ChainedStagesShader(stages, colourStage));
  return chained;
}

bool ZemGPUImgSkinBeautifyFilter::BindChainedTargets(const std::vector<ZemGPUImgBaseFilter*>& passes) {
  if (!chainedFramebuffer) glGenFramebuffers(1, &chainedFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, chainedFramebuffer);
  // Stage n writes draw buffer n; a stage whose result is not kept writes none.
  std::vector<GLenum> drawBuffers;
  for (ZemGPUImgBaseFilter* pass : passes) {
    const GLenum attachment = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(drawBuffers.size());
    const bool kept = bKeepStageResults || pass == passes.back();
    glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, kept ? pass->frameBuffer.colorTexture : 0, 0);
    drawBuffers.push_back(kept ? attachment : GL_NONE);
  }
  glDrawBuffers(static_cast<GLsizei>(drawBuffers.size()), drawBuffers.data());
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
  UnbindChainedTargets(drawBuffers.size());
  return false;
}

// Holds on to no filter's texture between frames: a target made anew at
// another size must not stay alive through this framebuffer.
void ZemGPUImgSkinBeautifyFilter::UnbindChainedTargets(size_t count) {
  glBindFramebuffer(GL_FRAMEBUFFER, chainedFramebuffer);
  for (size_t i = 0; i < count; ++i)
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i), GL_TEXTURE_2D, 0, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

void ZemGPUImgSkinBeautifyFilter::DrawChained(GLuint chained, GLuint input, int stages, int width, int height) {
  GLint heldBefore[3] = {0, 0, 0};
  for (int i = 0; i < 2; ++i) {
    glActiveTexture(GL_TEXTURE0 + (i == 0 ? kChainedCurveUnit : kChainedTableUnit));
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &heldBefore[i]);
  }
  glActiveTexture(GL_TEXTURE0 + kChainedColourUnit);
  glGetIntegerv(GL_TEXTURE_BINDING_1D, &heldBefore[2]);
  // Textures made on first use are bound where they are made: made first,
  // they cannot take the place of another stage's.
  if (stages & kWhiteningStage) lightingFilter.CreateCurveTexture();
  if (stages & kRuddyStage) fairytaleFilter.LoadLookupTexture();
  if (stages & kColourStage) followingColourFilter->CreateCurveTexture();
  glUseProgram(chained);
  if (stages & kBlendStage) SetBlendStageInputs(chained);
  if (stages & kWhiteningStage) lightingFilter.SetStageInputs(chained, kChainedCurveUnit);
  if (stages & kRuddyStage) fairytaleFilter.SetStageInputs(chained, kChainedTableUnit);
  if (stages & kColourStage) followingColourFilter->SetStageInputs(chained, kChainedColourUnit);
  if (stages & kBlendStage) smoothedSampler.Bind(kSmoothedUnit, smoothedTexture, width, height);
  inputSampler.Bind(0, input, width, height);
  glUniform1i(glGetUniformLocation(chained, "inputImageTexture"), 0);
  glUniform1i(glGetUniformLocation(chained, "isRGBOrBGR"), 1);
  DrawQuadWithAttributes(glGetAttribLocation(chained, "position"),
                         glGetAttribLocation(chained, "inputTextureCoordinate"), quadVertices, quadTexCoords);
  inputSampler.Unbind();
  smoothedSampler.Unbind();
  LeaveUnitsAsTheSeparatePassesDo(stages, heldBefore);
}

// Unit 3 ends with what the last separate pass left there: the lookup image,
// nothing after whitening (it unbinds its curve), or the smoothed frame; unit
// 4 keeps the mask. The colour pass leaves unit 3 without a curve. The units
// only the chained pass uses get back what they held before it.
void ZemGPUImgSkinBeautifyFilter::LeaveUnitsAsTheSeparatePassesDo(int stages, const GLint heldBefore[3]) {
  GLuint unit3 = smoothedTexture;
  if (stages & kWhiteningStage) unit3 = 0;
  if (stages & kRuddyStage) unit3 = fairytaleFilter.lookupTexture;
  const std::pair<int, GLuint> bindings[] = {{kSmoothedUnit, unit3},
                                             {kChainedCurveUnit, static_cast<GLuint>(heldBefore[0])},
                                             {kChainedTableUnit, static_cast<GLuint>(heldBefore[1])}};
  for (const auto& [unit, texture] : bindings) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture);
  }
  if (stages & kColourStage) {
    glActiveTexture(GL_TEXTURE0 + kColourPassCurveUnit);
    glBindTexture(GL_TEXTURE_1D, 0);
    glActiveTexture(GL_TEXTURE0 + kChainedColourUnit);
    glBindTexture(GL_TEXTURE_1D, static_cast<GLuint>(heldBefore[2]));
  }
  glActiveTexture(GL_TEXTURE0);
}
