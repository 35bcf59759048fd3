#include <gtest/gtest.h>

#include <string>

#include "sdk/FrameRoad.h"
#include "sdk/Performance.h"
#include "sdk/QMZARSDK.h"
#include "sdk/SdkGlobals.h"
#include "tests/support/GLTestSupport.h"

using namespace testgl;

namespace {

class StageA : public GLTest {
 protected:
  void SetUp() override { QMZARSDKSetRootDirectory(QMZ_DEMO_ROOT); }
};

constexpr int kSize = 12;

// Runs stage A on a skin-coloured frame; returns its output texture.
GLuint RunStage(GLuint input) {
  int output = -1;
  RenderBeautyAndColorStage(input, &output, kSize, kSize);
  return static_cast<GLuint>(output);
}

GLuint SkinFrame() { return UploadRgb(PatternRgb(kSize, kSize, 2), kSize, kSize); }

Bytes FlipRowsRgb(const Bytes& rgb, int width, int height) {
  Bytes flipped(rgb.size());
  const size_t row = static_cast<size_t>(width) * 3;
  for (int y = 0; y < height; ++y) std::copy_n(&rgb[y * row], row, &flipped[(height - 1 - y) * row]);
  return flipped;
}

}  // namespace

TEST_F(StageA, LevelsAreClampedAndScaledFromTheParameters) {
  const struct {
    int smooth, white, red;
    float smoothLevel, whiteLevel, redLevel;
  } cases[] = {{100, 40, 80, 100, 40, 0.8f},  {250, 150, 80, 100, 100, 0.8f}, {-5, -20, -5, 0, 0, 0},
               {37, 0, 100, 37, 0, 1.0f},     {0, 99, 1, 0, 99, 0.01f},       {101, 100, 250, 100, 100, 1.0f}};
  const GLuint input = SkinFrame();
  for (const auto& c : cases) {
    QMZARSDKSetSkinSmoothParam(c.smooth);
    QMZARSDKSetWhiteSkinParam(c.white);
    QMZARSDKSetRedFaceParam(c.red);
    RunStage(input);
    EXPECT_FLOAT_EQ(g_skinBeautifyFilter.skinSmoothLevel, c.smoothLevel) << c.smooth;
    EXPECT_FLOAT_EQ(g_skinBeautifyFilter.whiteSkinLevel, c.whiteLevel) << c.white;
    EXPECT_FLOAT_EQ(g_skinBeautifyFilter.redFaceLevel, c.redLevel) << c.red;
  }
  glDeleteTextures(1, &input);
}

TEST_F(StageA, DefaultParametersRunEveryBeautyPass) {
  const GLuint input = SkinFrame();
  EXPECT_EQ(RunStage(input), g_skinBeautifyFilter.fairytaleFilter.frameBuffer.colorTexture);
  EXPECT_NE(g_skinBeautifyFilter.frameBuffer.colorTexture, 0u);
  EXPECT_NE(g_skinBeautifyFilter.lightingFilter.frameBuffer.colorTexture, 0u);
  glDeleteTextures(1, &input);
}

TEST_F(StageA, LevelsOfZeroLeaveTheFrameOnlyTurned) {
  QMZARSDKSetSkinSmoothParam(0);
  QMZARSDKSetWhiteSkinParam(-3);
  QMZARSDKSetRedFaceParam(0);
  const Bytes rgb = PatternRgb(kSize, kSize, 2);
  const GLuint input = UploadRgb(rgb, kSize, kSize);
  const GLuint output = RunStage(input);
  EXPECT_EQ(output, g_verticalFlipFilter.frameBuffer.colorTexture);
  EXPECT_EQ(RgbaToRgbBytes(ReadTextureRgba(output, kSize, kSize)), FlipRowsRgb(rgb, kSize, kSize));
  glDeleteTextures(1, &input);
}

// Types without a colour filter hand on the skin-beauty result.
TEST_F(StageA, TypesWithoutAColourFilterKeepTheBeautyResult) {
  const GLuint input = SkinFrame();
  for (int type : {0, 7, 8, -1, 99}) {
    g_colorFilterType = type;
    EXPECT_EQ(RunStage(input), g_skinBeautifyFilter.fairytaleFilter.frameBuffer.colorTexture) << type;
  }
  glDeleteTextures(1, &input);
}

TEST_F(StageA, PrintsLineTwoThenLineThree) {
  const GLuint input = SkinFrame();
  for (int type : {0, 1, 2, 3, 4, 5, 6, 7}) {
    g_colorFilterType = type;
    QMZARSDKSetShowPerformanceStatic(true);
    const std::string printed = CaptureStdout([&] { RunStage(input); });
    const std::string beauty = std::string("(^_^) ================") + perf::kBeauty + " = ";
    const std::string colour = std::string("(^_^) ================") + perf::kColorFilter + " = ";
    const size_t second = printed.find(beauty), third = printed.find(colour);
    ASSERT_NE(second, std::string::npos) << printed;
    ASSERT_NE(third, std::string::npos) << printed;
    EXPECT_LT(second, third);
    EXPECT_EQ(printed.find(beauty, second + 1), std::string::npos) << "once per frame";
    EXPECT_EQ(printed.find(colour, third + 1), std::string::npos) << "once per frame";
    EXPECT_EQ(printed.substr(printed.size() - 5), " ms\n\n");

    QMZARSDKSetShowPerformanceStatic(false);
    EXPECT_EQ(CaptureStdout([&] { RunStage(input); }), "");
  }
  glDeleteTextures(1, &input);
}

TEST_F(StageA, MissingLookupImageIsReportedAndTheFrameStillComesOut) {
  QMZARSDKSetRootDirectory("/nonexistent-qmz-root");
  QMZARSDKReleaseAllOpenglResources();  // the table is read again at its next use
  const GLuint input = SkinFrame();
  GLuint output = 0;
  const std::string printed = CaptureStderr([&] { output = RunStage(input); });
  EXPECT_NE(printed.find("error: couldn't open \"/nonexistent-qmz-root/ResForShader/fairy_tale.png\"!\n"),
            std::string::npos)
      << printed;
  EXPECT_EQ(output, g_skinBeautifyFilter.fairytaleFilter.frameBuffer.colorTexture);
  glDeleteTextures(1, &input);
}

// The whole image road with the default levels: a skin-coloured frame comes
// out brighter (smoothing blend, whitening and the ruddy lift), a dark
// non-skin frame too but less, and both stay upright in the read-back order.
TEST_F(StageA, ImageRoadBrightensSkinWithTheDefaults) {
  const int width = 48, height = 36;
  const Bytes skin = FlatRgb(width, height, 170, 120, 100);
  Bytes out(skin.size());
  ASSERT_NE(QMZARSDKRenderImage(skin.data(), width, height, out.data()), 0);
  const std::vector<int> centre = PixelAt(out, width, width / 2, height / 2, 3);
  EXPECT_GT(centre[0], 170 + 20);
  EXPECT_GT(centre[1], 120 + 20);
  EXPECT_GT(centre[2], 100 + 10);
  EXPECT_GE(centre[0], centre[1]) << "still skin-toned";
  EXPECT_GE(centre[1], centre[2]) << "still skin-toned";
}

// The image road uploads its frame already turned instead of running the
// flip pass, and reads the result from the result's own target: with every
// beauty pass running, its bytes are those of the texture road's result,
// which runs the flip pass on the same frame.
TEST_F(StageA, TheImageRoadGivesWhatTheTextureRoadGives) {
  const int width = 40, height = 30;
  const Bytes rgb = PatternRgb(width, height, 3);
  Bytes out(rgb.size(), 0xEE);
  ASSERT_NE(QMZARSDKRenderImage(rgb.data(), width, height, out.data()), 0);
  const GLuint host = UploadRgb(rgb, width, height);
  int texture = 0;
  ASSERT_NE(QMZARSDKRenderGLTexture(static_cast<int>(host), width, height, &texture), 0);
  EXPECT_EQ(RgbaToRgbBytes(ReadTextureRgba(static_cast<GLuint>(texture), width, height)), out);
  glDeleteTextures(1, &host);
}

// The road keeps nothing of the skin-beauty chain but its result, and the
// smoothed frame goes into the colour filter's target: no target is made for
// the smoothing's passes or for the stages before the last, the image is the
// stage's on its own, and a result fed back as the next frame's input comes
// out as a copy of it does.
TEST_F(StageA, TheRoadKeepsOnlyTheChainsResult) {
  const int width = 40, height = 30;
  QMZARSDKChangeFilter("filter_cool");
  const GLuint host = UploadRgb(PatternRgb(width, height, 3), width, height);
  QMZARSDKReleaseAllOpenglResources();
  int result = 0;
  ASSERT_NE(QMZARSDKRenderGLTexture(static_cast<int>(host), width, height, &result), 0);
  EXPECT_EQ(static_cast<GLuint>(result), g_coolFilter.frameBuffer.colorTexture);
  const ZemGPUImgSkinBeautifyFilter& chain = g_skinBeautifyFilter;
  for (const ZemGPUImgBaseFilter* unmade : {static_cast<const ZemGPUImgBaseFilter*>(&chain.bilateralFilterX),
                                            static_cast<const ZemGPUImgBaseFilter*>(&chain.bilateralFilterY),
                                            static_cast<const ZemGPUImgBaseFilter*>(&chain),
                                            static_cast<const ZemGPUImgBaseFilter*>(&chain.lightingFilter)})
    EXPECT_EQ(unmade->frameBuffer.colorTexture, 0u);
  const Bytes first = ReadTextureRgba(static_cast<GLuint>(result), width, height);
  const GLuint copy = UploadRgb(RgbaToRgbBytes(first), width, height);
  ASSERT_NE(QMZARSDKRenderGLTexture(result, width, height, &result), 0);
  const Bytes fedBack = ReadTextureRgba(static_cast<GLuint>(result), width, height);

  int own = 0;
  RenderBeautyAndColorStage(host, &own, width, height);
  EXPECT_EQ(ReadTextureRgba(static_cast<GLuint>(own), width, height), first);
  RenderBeautyAndColorStage(copy, &own, width, height);
  EXPECT_EQ(ReadTextureRgba(static_cast<GLuint>(own), width, height), fedBack);
  QMZARSDKChangeFilter("filter_none");
  glDeleteTextures(1, &copy);
  glDeleteTextures(1, &host);
}

// Stage A as the road runs it gives the stage's own image and texture for
// each kind of colour filter (none, cool run inside the chain, another after
// it) and each number of skin passes, on a frame uploaded turned (repeating,
// as the road's) and on one the stage turns.
TEST_F(StageA, TheRoadsStageAGivesTheStagesImageForEveryFilterAndLevels) {
  const int width = 40, height = 30;
  const Bytes rgb = PatternRgb(width, height, 3);
  const GLuint upright = UploadRgb(rgb, width, height);
  const GLuint turned = UploadRgb(FlipRowsRgb(rgb, width, height), width, height);
  glBindTexture(GL_TEXTURE_2D, turned);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glBindTexture(GL_TEXTURE_2D, 0);
  const int heldType = g_colorFilterType, heldSmooth = g_skinSmoothParam, heldWhite = g_whiteSkinParam,
            heldRed = g_redFaceParam;
  const struct {
    int smooth, white, red;
  } levels[] = {{100, 40, 80}, {100, 0, 0}, {0, 40, 80}, {0, 0, 0}};
  for (int type : {0, 1, 2})
    for (const auto& l : levels)
      for (bool inputTurned : {false, true}) {
        g_colorFilterType = type;
        QMZARSDKSetSkinSmoothParam(l.smooth);
        QMZARSDKSetWhiteSkinParam(l.white);
        QMZARSDKSetRedFaceParam(l.red);
        const std::string name = "type " + std::to_string(type) + ", levels " + std::to_string(l.smooth) + "/" +
                                 std::to_string(l.white) + "/" + std::to_string(l.red) +
                                 (inputTurned ? ", turned" : ", upright");
        int own = 0;
        RenderBeautyAndColorStage(upright, &own, width, height);
        const Bytes expected = ReadTextureRgba(static_cast<GLuint>(own), width, height);
        int road = 0;
        RenderRoadBeautyAndColorStage(inputTurned ? turned : upright, &road, width, height, inputTurned);
        EXPECT_EQ(road, own) << name;
        EXPECT_EQ(ReadTextureRgba(static_cast<GLuint>(road), width, height), expected) << name;
      }
  g_colorFilterType = heldType;
  QMZARSDKSetSkinSmoothParam(heldSmooth);
  QMZARSDKSetWhiteSkinParam(heldWhite);
  QMZARSDKSetRedFaceParam(heldRed);
  glDeleteTextures(1, &turned);
  glDeleteTextures(1, &upright);
}
