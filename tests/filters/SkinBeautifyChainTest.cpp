#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "filters/ZemGPUImgCoolFilter.h"
#include "filters/ZemGPUImgSkinBeautifyFilter.h"
#include "sdk/SdkGlobals.h"
#include "tests/filters/FilterTestHelpers.h"

using namespace testgl;
using namespace filtertest;

namespace {

class SkinBeautifyChain : public GLTest {
 protected:
  void SetUp() override { g_resForShaderDirectory = QMZ_RES_FOR_SHADER_DIR; }
};

struct Levels {
  float smooth, white, red;
};

void SetLevels(ZemGPUImgSkinBeautifyFilter& chain, Levels levels) {
  chain.skinSmoothLevel = levels.smooth;
  chain.whiteSkinLevel = levels.white;
  chain.redFaceLevel = levels.red;
}

// Renders rgb through a chain; returns the result texture.
GLuint RenderChain(ZemGPUImgSkinBeautifyFilter& chain, GLuint input, int width, int height) {
  int out = -1;
  const int result = chain.RenderToTexture(input, &out, width, height);
  EXPECT_EQ(result, out);
  return static_cast<GLuint>(result);
}

Bytes RenderChainRgba(ZemGPUImgSkinBeautifyFilter& chain, const Bytes& rgb, int width, int height) {
  const GLuint input = UploadRgb(rgb, width, height);
  const Bytes result = ReadTextureRgba(RenderChain(chain, input, width, height), width, height);
  glDeleteTextures(1, &input);
  return result;
}

// Levels and the pass shape of a chain keeping only its result.
struct ResultOnlyCase {
  Levels levels;
  bool chainedPass;
  const char* name;
};
const ResultOnlyCase kResultOnlyCases[] = {{{100, 40, 0.8f}, true, "every stage, chained"},
                                           {{100, 40, 0.8f}, false, "every stage, apart"},
                                           {{60, 40, 0}, true, "smoothing and whitening"},
                                           {{100, 0, 0}, true, "smoothing only, chained"},
                                           {{100, 0, 0}, false, "smoothing only, apart"},
                                           {{0, 100, 0.5f}, true, "whitening and ruddy"},
                                           {{0, 0, 0}, true, "none"}};

// Both chains at the case's levels and pass shape; resultOnly keeps only its
// result, with lent for its smoothed frame.
void SetUpKeptAndResultOnly(ZemGPUImgSkinBeautifyFilter& kept, ZemGPUImgSkinBeautifyFilter& resultOnly,
                            const ResultOnlyCase& c, GPUImgFrameBuffer* lent) {
  resultOnly.bKeepStageResults = false;
  resultOnly.lentSmoothedTarget = lent;
  for (ZemGPUImgSkinBeautifyFilter* chain : {&kept, &resultOnly}) {
    SetLevels(*chain, c.levels);
    chain->bChainPerPixelStages = c.chainedPass;
  }
}

// Keeping only the result, the smoothing's passes and the mask blur's second
// draw into targets of others.
void ExpectNoTargetOfTheSmoothingOrTheMasksBlur(const ZemGPUImgSkinBeautifyFilter& chain, const char* name) {
  EXPECT_EQ(chain.bilateralFilterX.frameBuffer.colorTexture, 0u) << name;
  EXPECT_EQ(chain.bilateralFilterY.frameBuffer.colorTexture, 0u) << name;
  EXPECT_EQ(chain.maskGaussFilterY.frameBuffer.colorTexture, 0u) << name;
}

// Skin-coloured noise with darker, non-skin blotches and a bright stripe.
Bytes PortraitLikeRgb(int width, int height) {
  Bytes rgb = NoisyRgb(width, height, 190, 140, 120, 10);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if ((x / 5 + y / 4) % 3 == 0)
        for (int c = 0; c < 3; ++c) rgb[(y * width + x) * 3 + c] = static_cast<uint8_t>(15 + 10 * c);
  return rgb;
}

// Every GL name the chain and its members hold.
std::vector<GLuint> NamesOf(const ZemGPUImgSkinBeautifyFilter& chain) {
  std::vector<GLuint> names;
  const ZemGPUImgBaseFilter* filters[] = {&chain,
                                          &chain.lightingFilter,
                                          &chain.skinDetectFilter,
                                          &chain.maskGaussFilterX,
                                          &chain.maskGaussFilterY,
                                          &chain.fairytaleFilter,
                                          &chain.bilateralFilterX,
                                          &chain.bilateralFilterY};
  for (const ZemGPUImgBaseFilter* filter : filters)
    names.insert(names.end(), {filter->program, filter->frameBuffer.framebuffer, filter->frameBuffer.colorTexture,
                               filter->frameBuffer.depthRenderbuffer});
  names.insert(names.end(), {chain.lightingFilter.curveTexture, chain.fairytaleFilter.lookupTexture});
  for (const ZemGPUImgBilateral1DFilter* bilateral : {&chain.bilateralFilterX, &chain.bilateralFilterY})
    names.insert(names.end(), std::begin(bilateral->variantPrograms), std::end(bilateral->variantPrograms));
  return names;
}

bool NoneMade(const ZemGPUImgSkinBeautifyFilter& chain) {
  for (GLuint name : NamesOf(chain))
    if (name != 0) return false;
  return true;
}

}  // namespace

TEST_F(SkinBeautifyChain, StagesRunOnlyAboveLevelZero) {
  const int size = 12;
  const GLuint input = UploadRgb(PortraitLikeRgb(size, size), size, size);
  using Owner = std::function<GLuint(const ZemGPUImgSkinBeautifyFilter&)>;
  const Owner inputItself = [input](const ZemGPUImgSkinBeautifyFilter&) { return input; };
  const Owner blend = [](const ZemGPUImgSkinBeautifyFilter& c) { return c.frameBuffer.colorTexture; };
  const Owner lighting = [](const ZemGPUImgSkinBeautifyFilter& c) { return c.lightingFilter.frameBuffer.colorTexture; };
  const Owner lookup = [](const ZemGPUImgSkinBeautifyFilter& c) { return c.fairytaleFilter.frameBuffer.colorTexture; };
  const struct {
    Levels levels;
    Owner owner;
    const char* name;
  } cases[] = {{{0, 0, 0}, inputItself, "nothing"},        {{-1, -5, -0.5f}, inputItself, "negative"},
               {{50, 0, 0}, blend, "smoothing only"},      {{0, 40, 0}, lighting, "whitening only"},
               {{0, 0, 0.8f}, lookup, "ruddy only"},       {{50, 40, 0}, lighting, "smoothing and whitening"},
               {{100, 40, 0.8f}, lookup, "every stage"}};
  for (const auto& c : cases) {
    ZemGPUImgSkinBeautifyFilter chain;
    SetLevels(chain, c.levels);
    const GLuint result = RenderChain(chain, input, size, size);
    EXPECT_EQ(result, c.owner(chain)) << c.name;
    EXPECT_EQ(chain.frameBuffer.framebuffer != 0, c.levels.smooth > 0) << c.name;
    EXPECT_EQ(chain.lightingFilter.frameBuffer.framebuffer != 0, c.levels.white > 0) << c.name;
    EXPECT_EQ(chain.fairytaleFilter.frameBuffer.framebuffer != 0, c.levels.red > 0) << c.name;
    if (result == input) {
      EXPECT_TRUE(NoneMade(chain)) << c.name;
    }
  }
  glDeleteTextures(1, &input);
}

TEST_F(SkinBeautifyChain, LevelsAreClampedAndScaledForTheirPasses) {
  const int size = 6;
  const GLuint input = UploadRgb(PortraitLikeRgb(size, size), size, size);
  const struct {
    Levels levels;
    float smoothing, whitelevel, blendFactor;
  } cases[] = {{{150, 70, 0.8f}, 100, 1.0f, 0.4f},
               {{0.5f, 100, 3.0f}, 0.5f, 100.0f / 70.0f, 1.0f},
               {{100, 40, 0.2f}, 100, 40.0f / 70.0f, 0.1f}};
  for (const auto& c : cases) {
    ZemGPUImgSkinBeautifyFilter chain;
    SetLevels(chain, c.levels);
    RenderChain(chain, input, size, size);
    EXPECT_FLOAT_EQ(chain.bilateralFilterX.distanceNormalizationFactor, c.smoothing);
    EXPECT_FLOAT_EQ(chain.bilateralFilterY.distanceNormalizationFactor, c.smoothing);
    EXPECT_TRUE(chain.bilateralFilterX.bVerticalOrHorizonal);
    EXPECT_FALSE(chain.bilateralFilterY.bVerticalOrHorizonal);
    EXPECT_TRUE(chain.maskGaussFilterX.bVerticalOrHorizonal);
    EXPECT_FALSE(chain.maskGaussFilterY.bVerticalOrHorizonal);
    EXPECT_FLOAT_EQ(chain.lightingFilter.whitelevel, c.whitelevel);
    EXPECT_FLOAT_EQ(chain.fairytaleFilter.blendFactor, c.blendFactor);
    EXPECT_FLOAT_EQ(chain.firstBlendFactor, 0.4f);
    EXPECT_FLOAT_EQ(chain.secondBlendFactor, 0.7f);
  }
  glDeleteTextures(1, &input);
}

TEST_F(SkinBeautifyChain, SmoothingAboveOneHundredSmoothsAsOneHundred) {
  const int size = 24;
  const Bytes rgb = PortraitLikeRgb(size, size);
  ZemGPUImgSkinBeautifyFilter at100, at150;
  SetLevels(at100, {100, 0, 0});
  SetLevels(at150, {150, 0, 0});
  EXPECT_EQ(RenderChainRgba(at150, rgb, size, size), RenderChainRgba(at100, rgb, size, size));
}

// A dark, non-skin left half and a noisy skin right half, large enough that
// the blurred mask (a 64 x 22 target: the blur reaches 20 texels) is exactly
// 0 and exactly 1 well inside each half.
TEST_F(SkinBeautifyChain, BlendWeighsInputAndSmoothedThroughTheMask) {
  const int width = 192, height = 66;
  Bytes rgb = NoisyRgb(width, height, 150, 110, 90, 12);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width / 2; ++x)
      for (int c = 0; c < 3; ++c) rgb[(y * width + x) * 3 + c] = static_cast<uint8_t>(10 + 5 * c + x % 3);

  ZemGPUImgSkinBeautifyFilter chain;
  SetLevels(chain, {100, 0, 0});
  const Bytes result = RenderChainRgba(chain, rgb, width, height);
  const Bytes smoothed = ReadTextureRgba(chain.smoothedTexture, width, height);
  const Bytes mask = ReadTextureRgba(chain.skinMaskTexture, width / 3, height / 3);
  ASSERT_EQ(ByteAt(mask, width / 3, 5, 1, 0, 4), 0);
  ASSERT_EQ(ByteAt(mask, width / 3, 50, 1, 0, 4), 255);

  // Linear magnification of the third-size mask: 1-level rounding.
  for (int y = 0; y < height; ++y) {
    for (int x = 6; x <= 30; ++x)
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(ByteAt(result, width, x, y, c, 4), StoredByte(1.1f * UnitAt(rgb, width, x, y, c, 3)), 1)
            << "outside the mask " << x;
    for (int x = 120; x <= 186; ++x)
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(ByteAt(result, width, x, y, c, 4),
                    StoredByte(0.4f * UnitAt(rgb, width, x, y, c, 3) + 0.7f * UnitAt(smoothed, width, x, y, c, 4)), 1)
            << "inside the mask " << x;
    for (int x = 0; x < width; ++x) EXPECT_EQ(ByteAt(result, width, x, y, 3, 4), 255);
  }
}

TEST_F(SkinBeautifyChain, MaskRunsAtAThirdOfTheFrame) {
  const struct {
    int width, height, maskWidth, maskHeight;
  } cases[] = {{1280, 720, 426, 240}, {640, 481, 213, 160}};
  for (const auto& c : cases) {
    const GLuint input = UploadRgb(FlatRgb(c.width, c.height, 180, 130, 110), c.width, c.height);
    ZemGPUImgSkinBeautifyFilter chain;
    SetLevels(chain, {60, 0, 0});
    RenderChain(chain, input, c.width, c.height);
    for (const ZemGPUImgBaseFilter* pass : {static_cast<const ZemGPUImgBaseFilter*>(&chain.skinDetectFilter),
                                            static_cast<const ZemGPUImgBaseFilter*>(&chain.maskGaussFilterX),
                                            static_cast<const ZemGPUImgBaseFilter*>(&chain.maskGaussFilterY)}) {
      EXPECT_EQ(pass->frameBuffer.width, c.maskWidth);
      EXPECT_EQ(pass->frameBuffer.height, c.maskHeight);
    }
    for (const ZemGPUImgBaseFilter* pass : {static_cast<const ZemGPUImgBaseFilter*>(&chain),
                                            static_cast<const ZemGPUImgBaseFilter*>(&chain.bilateralFilterX),
                                            static_cast<const ZemGPUImgBaseFilter*>(&chain.bilateralFilterY)}) {
      EXPECT_EQ(pass->frameBuffer.width, c.width);
      EXPECT_EQ(pass->frameBuffer.height, c.height);
    }
    glDeleteTextures(1, &input);
  }
}

// A mask of zero width or height never completes: the blend sees no skin
// anywhere and every pixel comes out at 1.1 times its input.
TEST_F(SkinBeautifyChain, FrameUnderThreePixelsGetsNoMask) {
  const struct {
    int width, height;
  } cases[] = {{2, 9}, {9, 2}};
  for (const auto& c : cases) {
    const Bytes rgb = NoisyRgb(c.width, c.height, 150, 120, 100, 20);
    ZemGPUImgSkinBeautifyFilter chain;
    SetLevels(chain, {100, 0, 0});
    const Bytes result = RenderChainRgba(chain, rgb, c.width, c.height);
    Bytes expected(rgb.size());
    for (size_t i = 0; i < rgb.size(); ++i) expected[i] = static_cast<uint8_t>(StoredByte(1.1f * rgb[i] / 255.0f));
    EXPECT_LE(MaxRgbDifference(result, expected, 3), 1) << c.width << " x " << c.height;
  }
}

TEST_F(SkinBeautifyChain, MaskComesFromTheUnsmoothedFrame) {
  const int size = 36;
  const Bytes rgb = PortraitLikeRgb(size, size);
  Bytes masks[2];
  const float levels[2] = {30, 100};
  for (int i = 0; i < 2; ++i) {
    ZemGPUImgSkinBeautifyFilter chain;
    SetLevels(chain, {levels[i], 0, 0});
    RenderChainRgba(chain, rgb, size, size);
    masks[i] = ReadTextureRgba(chain.skinMaskTexture, size / 3, size / 3);
  }
  EXPECT_EQ(masks[0], masks[1]);
}

TEST_F(SkinBeautifyChain, ReleaseThenRenderGivesTheSameImage) {
  const int size = 30;
  const Bytes rgb = PortraitLikeRgb(size, size);
  ZemGPUImgSkinBeautifyFilter chain;
  SetLevels(chain, {100, 40, 0.8f});
  const Bytes before = RenderChainRgba(chain, rgb, size, size);
  chain.ReleaseGLResources();
  EXPECT_TRUE(NoneMade(chain));
  EXPECT_EQ(RenderChainRgba(chain, rgb, size, size), before);
}

// The two directions of the smoothing and of the mask blur draw with the same
// texts: one program each, built once.
TEST_F(SkinBeautifyChain, BothDirectionsOfAPassShareOneProgram) {
  const int size = 24;
  ZemGPUImgSkinBeautifyFilter chain;
  SetLevels(chain, {100, 0, 0});
  RenderChainRgba(chain, PortraitLikeRgb(size, size), size, size);
  ASSERT_NE(chain.bilateralFilterX.variantPrograms[0], 0u);
  EXPECT_EQ(chain.bilateralFilterY.variantPrograms[0], chain.bilateralFilterX.variantPrograms[0]);
  ASSERT_NE(chain.maskGaussFilterX.program, 0u);
  EXPECT_EQ(chain.maskGaussFilterY.program, chain.maskGaussFilterX.program);
}

// Blend, whitening and ruddy tone chained in one pass leave every stage's
// target as their separate passes do, down to the last bit, from a chain's
// first frame on; the texture units end as the separate passes leave them,
// and units only the chained pass uses keep a host's textures.
TEST_F(SkinBeautifyChain, ChainedStagesWriteWhatTheirSeparatePassesWrite) {
  const int width = 48, height = 36;
  Bytes rgb = PortraitLikeRgb(width, height);
  const GLuint input = UploadRgb(rgb, width, height);
  const struct {
    Levels levels;
    const char* name;
  } cases[] = {{{100, 40, 0.8f}, "every stage"},
               {{60, 40, 0}, "smoothing and whitening"},
               {{100, 0, 0.8f}, "smoothing and ruddy"},
               {{0, 100, 0.5f}, "whitening and ruddy"}};
  for (const auto& c : cases) {
    ZemGPUImgSkinBeautifyFilter chained, apart;
    apart.bChainPerPixelStages = false;
    for (int frame = 0; frame < 2; ++frame) {
      Bytes targets[2][3];
      GLuint results[2];
      ZemGPUImgSkinBeautifyFilter* chains[2] = {&chained, &apart};
      for (int k = 0; k < 2; ++k) {
        ZemGPUImgSkinBeautifyFilter& chain = *chains[k];
        SetLevels(chain, c.levels);
        for (GLenum unit : {GL_TEXTURE5, GL_TEXTURE6}) {
          glActiveTexture(unit);
          glBindTexture(GL_TEXTURE_2D, input);
        }
        glActiveTexture(GL_TEXTURE0);
        results[k] = RenderChain(chain, input, width, height);
        for (GLenum unit : {GL_TEXTURE5, GL_TEXTURE6}) {
          GLint held = 0;
          glActiveTexture(unit);
          glGetIntegerv(GL_TEXTURE_BINDING_2D, &held);
          EXPECT_EQ(static_cast<GLuint>(held), input) << c.name;
        }
        const ZemGPUImgBaseFilter* stages[3] = {&chain, &chain.lightingFilter, &chain.fairytaleFilter};
        for (int s = 0; s < 3; ++s)
          if (stages[s]->frameBuffer.colorTexture)
            targets[k][s] = ReadTextureRgba(stages[s]->frameBuffer.colorTexture, width, height);
        GLint unit3 = -1;
        glActiveTexture(GL_TEXTURE3);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &unit3);
        glActiveTexture(GL_TEXTURE0);
        GLuint expected = chain.smoothedTexture;
        if (c.levels.white > 0) expected = 0;
        if (c.levels.red > 0) expected = chain.fairytaleFilter.lookupTexture;
        EXPECT_EQ(static_cast<GLuint>(unit3), expected) << c.name;
      }
      EXPECT_EQ(results[0] == chained.fairytaleFilter.frameBuffer.colorTexture,
                results[1] == apart.fairytaleFilter.frameBuffer.colorTexture)
          << c.name;
      for (int s = 0; s < 3; ++s) EXPECT_EQ(targets[0][s], targets[1][s]) << c.name << ", stage " << s;
    }
  }
  glDeleteTextures(1, &input);
}

// Keeping only the result, the chain gives the same image, down to the last
// bit, chained or apart, from its first frame on: the smoothing's first pass
// draws into the last stage's target, the smoothed frame into the lent
// target, the blurred mask into the detected mask's, and the chained pass
// makes no target for the stages before the last. A target holding the
// chain's input is not drawn into: the chain's own result fed back, or the
// lent target's texture, comes out as it does through a chain that keeps
// every stage.
TEST_F(SkinBeautifyChain, KeepingOnlyTheResultGivesTheSameImage) {
  const int width = 48, height = 36;
  const GLuint input = UploadRgb(PortraitLikeRgb(width, height), width, height);
  for (const ResultOnlyCase& c : kResultOnlyCases) {
    ZemGPUImgSkinBeautifyFilter kept, resultOnly;
    GPUImgFrameBuffer lent;
    SetUpKeptAndResultOnly(kept, resultOnly, c, &lent);
    const bool smoothing = c.levels.smooth > 0;
    for (int frame = 0; frame < 2; ++frame) {
      const Bytes expected = ReadTextureRgba(RenderChain(kept, input, width, height), width, height);
      const GLuint result = RenderChain(resultOnly, input, width, height);
      EXPECT_EQ(ReadTextureRgba(result, width, height), expected) << c.name << ", frame " << frame;
      ExpectNoTargetOfTheSmoothingOrTheMasksBlur(resultOnly, c.name);
      EXPECT_EQ(lent.colorTexture != 0, smoothing) << c.name;
      if (smoothing) {
        EXPECT_EQ(resultOnly.smoothedTexture, lent.colorTexture) << c.name;
      }
      if (c.chainedPass && c.levels.red > 0) {
        EXPECT_EQ(resultOnly.frameBuffer.colorTexture, 0u) << c.name;
        EXPECT_EQ(resultOnly.lightingFilter.frameBuffer.colorTexture, 0u) << c.name;
      }
    }
    // The chain that keeps every stage draws into none of the other's targets.
    for (GLuint fedBack : {RenderChain(resultOnly, input, width, height), lent.colorTexture}) {
      if (!fedBack) continue;
      const Bytes expected = ReadTextureRgba(RenderChain(kept, fedBack, width, height), width, height);
      EXPECT_EQ(ReadTextureRgba(RenderChain(resultOnly, fedBack, width, height), width, height), expected)
          << c.name << ", fed back";
    }
  }
  glDeleteTextures(1, &input);
}

// Cool handed to the chain runs in the chained pass as its last stage: every
// stage's target, cool's too, holds what the chain and then cool's own pass
// write, down to the last bit, and cool's target is the result. With one
// skin stage left the two run chained; with none cool runs on the input
// alone. No curve stays on unit 3, and unit 7 keeps a host's 1-D texture.
TEST_F(SkinBeautifyChain, CoolAsTheLastStageWritesWhatItsOwnPassWrites) {
  const int width = 48, height = 36;
  const GLuint input = UploadRgb(PortraitLikeRgb(width, height), width, height);
  GLuint hostCurve = 0;
  glGenTextures(1, &hostCurve);
  const struct {
    Levels levels;
    const char* name;
  } cases[] = {{{100, 40, 0.8f}, "every stage"}, {{0, 100, 0}, "whitening"}, {{0, 0, 0}, "none"}};
  for (const auto& c : cases) {
    ZemGPUImgSkinBeautifyFilter chained, apart;
    ZemGPUImgCoolFilter chainedCool, ownCool;
    chained.followingColourFilter = &chainedCool;
    Bytes targets[2][4];
    for (int frame = 0; frame < 2; ++frame) {
      SetLevels(chained, c.levels);
      SetLevels(apart, c.levels);
      glActiveTexture(GL_TEXTURE7);
      glBindTexture(GL_TEXTURE_1D, hostCurve);
      glActiveTexture(GL_TEXTURE0);
      EXPECT_EQ(RenderChain(chained, input, width, height), chainedCool.frameBuffer.colorTexture) << c.name;
      int own = 0;
      ownCool.ZemGPUImgBaseFilter::RenderToTexture(RenderChain(apart, input, width, height), &own, width, height);
      GLint unit3 = -1, unit7 = -1;
      glActiveTexture(GL_TEXTURE3);
      glGetIntegerv(GL_TEXTURE_BINDING_1D, &unit3);
      glActiveTexture(GL_TEXTURE7);
      glGetIntegerv(GL_TEXTURE_BINDING_1D, &unit7);
      glActiveTexture(GL_TEXTURE0);
      EXPECT_EQ(unit3, 0) << c.name;
      EXPECT_EQ(static_cast<GLuint>(unit7), hostCurve) << c.name;

      const ZemGPUImgBaseFilter* stages[2][4] = {
          {&chained, &chained.lightingFilter, &chained.fairytaleFilter, &chainedCool},
          {&apart, &apart.lightingFilter, &apart.fairytaleFilter, &ownCool}};
      for (int k = 0; k < 2; ++k)
        for (int s = 0; s < 4; ++s)
          if (stages[k][s]->frameBuffer.colorTexture)
            targets[k][s] = ReadTextureRgba(stages[k][s]->frameBuffer.colorTexture, width, height);
      for (int s = 0; s < 4; ++s) EXPECT_EQ(targets[0][s], targets[1][s]) << c.name << ", stage " << s;
    }
    EXPECT_FALSE(targets[0][3].empty()) << c.name;
  }
  glActiveTexture(GL_TEXTURE7);
  glBindTexture(GL_TEXTURE_1D, 0);
  glActiveTexture(GL_TEXTURE0);
  glDeleteTextures(1, &hostCurve);
  glDeleteTextures(1, &input);
}

// Keeping only the result with cool as the last stage, the chain gives the
// bytes of a chain that keeps every stage followed by cool's own pass, down
// to the last bit, chained or apart, from its first frame on. The
// smoothing's first pass draws into cool's target and the smoothed frame into
// ruddy tone's, which the chained pass does not write: no pass reads the
// target it draws into, even with cool's target lent for the smoothed frame.
// Ruddy tone's target fed back as the input is not drawn into before it is
// read.
TEST_F(SkinBeautifyChain, CoolLastKeepingOnlyTheResultGivesTheSeparatePassesBytes) {
  const int width = 48, height = 36;
  const GLuint input = UploadRgb(PortraitLikeRgb(width, height), width, height);
  for (const ResultOnlyCase& c : kResultOnlyCases) {
    ZemGPUImgSkinBeautifyFilter kept, resultOnly;
    ZemGPUImgCoolFilter ownCool, chainedCool;
    resultOnly.followingColourFilter = &chainedCool;
    SetUpKeptAndResultOnly(kept, resultOnly, c, &chainedCool.frameBuffer);
    const auto separatePasses = [&](GLuint from) {
      int own = 0;
      ownCool.ZemGPUImgBaseFilter::RenderToTexture(RenderChain(kept, from, width, height), &own, width, height);
      return ReadTextureRgba(static_cast<GLuint>(own), width, height);
    };
    const bool smoothing = c.levels.smooth > 0;
    for (int frame = 0; frame < 2; ++frame) {
      const Bytes expected = separatePasses(input);
      const GLuint result = RenderChain(resultOnly, input, width, height);
      EXPECT_EQ(result, chainedCool.frameBuffer.colorTexture) << c.name;
      EXPECT_EQ(ReadTextureRgba(result, width, height), expected) << c.name << ", frame " << frame;
      ExpectNoTargetOfTheSmoothingOrTheMasksBlur(resultOnly, c.name);
      if (smoothing) {
        EXPECT_EQ(resultOnly.smoothedTexture, resultOnly.fairytaleFilter.frameBuffer.colorTexture) << c.name;
      }
      if (c.chainedPass) {
        EXPECT_EQ(resultOnly.frameBuffer.colorTexture, 0u) << c.name;
        EXPECT_EQ(resultOnly.lightingFilter.frameBuffer.colorTexture, 0u) << c.name;
        EXPECT_EQ(resultOnly.fairytaleFilter.frameBuffer.colorTexture != 0, smoothing) << c.name;
      }
    }
    const GLuint fedBack = resultOnly.fairytaleFilter.frameBuffer.colorTexture;
    if (!fedBack) continue;
    const Bytes expected = separatePasses(fedBack);
    EXPECT_EQ(ReadTextureRgba(RenderChain(resultOnly, fedBack, width, height), width, height), expected)
        << c.name << ", fed back";
  }
  glDeleteTextures(1, &input);
}
