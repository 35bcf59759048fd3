/*
 * Pushes patterned frames through the library's image road and texture road and compares the
 * results byte for byte with the input, allowing for rows reversed, columns mirrored or red and
 * blue exchanged. Frames go in as bytes, a Mat or a GL texture and come back as bytes, a Mat, a
 * result texture or window pixels. The roads also leave results in globals such as
 * g_lastResultTexture and g_inputImageTexture, which the tests read directly. Captured printouts
 * are cut into labels by PrintedStages, and WithoutDetectionLine then drops the one whose place
 * varies. The detection size rule and the timer are tested without the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sdk/FrameRoad.h"
#include "sdk/Performance.h"
#include "sdk/SdkGlobals.h"
#include "tests/sdk/RoadTestSupport.h"

using namespace testgl;

namespace {

class FrameRoad : public RoadTest {};

// The buffer starts as 0xEE throughout, so a frame that is refused or only partly read back leaves
// bytes that differ from the expected picture. The caller gets the bytes whether or not the render
// succeeded; the return value is reachable only through texture.
Bytes RenderWithReadBack(const Bytes& rgb, int width, int height, int* texture = nullptr) {
  Bytes out(rgb.size(), 0xEE);
  const int result = QMZARSDKRenderImage(rgb.data(), width, height, out.data());
  if (texture) *texture = result;
  return out;
}

// The printout labels of one frame, in the order they were printed; every
// line must have the printout's exact shape.
std::vector<std::string> PrintedStages(const std::string& printed) {
  const std::string head = "(^_^) ================", middle = " = ", tail = " ms\n\n";
  std::vector<std::string> stages;
  size_t at = 0;
  while (at < printed.size()) {
    const size_t label = at + head.size();
    const size_t equals = printed.find(middle, label);
    // When the separator is missing, equals is npos and this search from npos finds nothing
    // either, so the check below catches both before any substr uses them.
    const size_t end = printed.find(tail, equals);
    if (printed.compare(at, head.size(), head) != 0 || equals == std::string::npos || end == std::string::npos) {
      ADD_FAILURE() << "not a printout line: " << printed.substr(at);
      // The failure is not fatal, so the loop has to stop here: at has not moved, and the same
      // line would be met again without end. The labels gathered so far are still returned.
      break;
    }
    const std::string value = printed.substr(equals + middle.size(), end - equals - middle.size());
    // Checks the characters only, not that they form a number; e, + and - are let through for
    // values printed in exponent form, such as 1e-05.
    EXPECT_EQ(value.find_first_not_of("0123456789.e+-"), std::string::npos) << value;
    stages.push_back(printed.substr(label, equals - label));
    at = end + tail.size();
  }
  return stages;
}

// The detection thread prints its line while the stages run, at no fixed
// place: takes it out of the list, expecting it exactly once.
std::vector<std::string> WithoutDetectionLine(std::vector<std::string> stages) {
  const std::string detection = "0人脸检测对齐时间";
  EXPECT_EQ(std::count(stages.begin(), stages.end(), detection), 1);
  // Removes every copy, not just one, so a wrong count is reported once above and does not also
  // upset the caller's comparison of the order.
  stages.erase(std::remove(stages.begin(), stages.end(), detection), stages.end());
  return stages;
}

}  // namespace

TEST_F(FrameRoad, ReadBackIntoBytesGivesTheLastRowFirst) {
  const int width = 5, height = 4;  // 15-byte rows: no padding either way
  const Bytes rgb = PatternRgb(width, height);
  int texture = 0;
  // At 15 bytes a row, a transfer left at GL's default alignment of 4 would step 16 bytes and
  // shift each row after the first.
  EXPECT_EQ(RenderWithReadBack(rgb, width, height, &texture), ReverseRows(rgb, width, height));
  EXPECT_NE(texture, 0);
  EXPECT_EQ(g_lastResultTexture, texture);
  EXPECT_EQ(g_lastResultWidth, width);
  EXPECT_EQ(g_lastResultHeight, height);
  // The result texture holds the upright picture: its row 0 is the bottom row.
  EXPECT_EQ(RgbaToRgbBytes(ReadTextureRgba(static_cast<GLuint>(texture), width, height)),
            ReverseRows(rgb, width, height));
}

TEST_F(FrameRoad, ReadBackIntoAMatGivesInputRowOrderWithRedAndBlueExchanged) {
  const int width = 7, height = 3;
  const Bytes rgb = PatternRgb(width, height);
  ZemImgUtil::Mat image(height, width, 2, rgb.data());
  ZemImgUtil::Mat result;
  result.Create(height, width, 3);  // right size, wrong type: re-created
  EXPECT_NE(RenderImageInGLOffScreenBuf(image, result), 0);
  // These two are fatal because the loop below indexes width * height * 3 = 63 bytes of
  // result.data.
  ASSERT_EQ(result.type, 2);
  ASSERT_EQ(result.dataSize, width * height * 3);
  for (int i = 0; i < width * height; ++i) {
    // The same index i on both sides means that the row order is kept, unlike the byte read-back,
    // which starts with the last row; only bytes 0 and 2 of each pixel change places.
    EXPECT_EQ(result.data[3 * i], rgb[3 * i + 2]);
    EXPECT_EQ(result.data[3 * i + 1], rgb[3 * i + 1]);
    EXPECT_EQ(result.data[3 * i + 2], rgb[3 * i]);
  }
}

TEST_F(FrameRoad, OverloadsRestoreTheViewportAndHandOutTheResult) {
  const Bytes rgb = PatternRgb(9, 6);
  // Values that match neither the frame nor the window, so a viewport left behind by a render
  // cannot pass for the host's own. They are read again only after both overloads have run.
  glViewport(1, 2, 30, 40);
  int stored = 0;
  const int texture = QMZARSDKRenderImage(rgb.data(), 9, 6, &stored);
  EXPECT_NE(texture, 0);
  EXPECT_EQ(stored, texture);
  EXPECT_EQ(QMZARSDKRenderImage(rgb.data(), 9, 6), texture) << "same size, same render target";
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{1, 2, 30, 40}));
}

TEST_F(FrameRoad, FramesLargerThanTheWindowReadBackWhole) {
  // A read-back from the 64 x 64 window itself would lose everything beyond it. Rows of 203 * 3 =
  // 609 bytes are no multiple of 4 either, so row padding would show as well.
  const int width = 203, height = 97;  // the window is 64 x 64
  const Bytes rgb = PatternRgb(width, height, 5);
  EXPECT_EQ(RenderWithReadBack(rgb, width, height), ReverseRows(rgb, width, height));
}

// A host that switches cameras or resolutions: the input texture follows the
// frame's size both ways.
TEST_F(FrameRoad, FramesThatChangeSizeRoundTripExactly) {
  struct Size {
    int width, height;
  };
  // Grows, changes to an odd width, shrinks below every earlier size and ends at the size it began
  // with. The seed runs from 1 to 5, so the two 160 x 120 frames are not made from the same
  // arguments.
  const Size sizes[] = {{160, 120}, {320, 240}, {203, 97}, {64, 48}, {160, 120}};
  int seed = 0;
  for (const Size& s : sizes) {
    const Bytes rgb = PatternRgb(s.width, s.height, ++seed);
    EXPECT_EQ(RenderWithReadBack(rgb, s.width, s.height), ReverseRows(rgb, s.width, s.height))
        << s.width << "x" << s.height;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << s.width << "x" << s.height;
  }
}

// One column or one row beyond what GL can hold: refused by every frame export
// before it reads the frame, with nothing written to the host and no GL
// error. The limit itself still renders.
TEST_F(FrameRoad, FramesLargerThanGLCanHoldAreRefused) {
  GLint limit = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
  // Fatal, because the limit sizes the frames below: a failed query that left it at 0 would give
  // frames of 1 x 1 and 1 x 0.
  ASSERT_GT(limit, 0);
  // The texture really is 4 x 4. Only the size passed with it is too large, so the texture road
  // has to refuse on its arguments.
  const GLuint hostTexture = UploadRgb(PatternRgb(4, 4), 4, 4);
  struct Size {
    int width, height;
  };
  for (const Size& s : {Size{limit + 1, 1}, Size{1, limit + 1}}) {
    SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
    const Bytes rgb = PatternRgb(s.width, s.height);
    Bytes out(rgb.size(), 0xEE);
    // Marks that tell the two int outputs apart: after a refusal the image road has set stored to
    // 0, while the texture road has left textureOut at 66.
    int stored = 55, textureOut = 66;
    ZemImgUtil::Mat image(s.height, s.width, 2, rgb.data()), result;
    const std::string printed = CaptureStdout([&] {
      EXPECT_EQ(QMZARSDKRenderImage(rgb.data(), s.width, s.height, out.data()), 0);
      EXPECT_EQ(QMZARSDKRenderImage(rgb.data(), s.width, s.height, &stored), 0);
      EXPECT_EQ(RenderImageInGLOffScreenBuf(image, result), 0);
      EXPECT_EQ(QMZARSDKRenderGLTexture(static_cast<int>(hostTexture), s.width, s.height, &textureOut), 0);
    });
    const std::string refused = "(>_<) Frame " + std::to_string(s.width) + " x " + std::to_string(s.height) +
                                " is larger than GL can render!!!! \n\n";
    // One line for each of the four calls and nothing else, so no stage went on to print a message
    // of its own.
    EXPECT_EQ(printed, refused + refused + refused + refused);
    EXPECT_EQ(out, Bytes(rgb.size(), 0xEE));
    EXPECT_EQ(stored, 0);
    EXPECT_EQ(result.data, nullptr);
    EXPECT_EQ(textureOut, 66);
    EXPECT_EQ(g_lastResultTexture, 0);
    EXPECT_EQ(g_inputImageTexture, 0u) << "nothing uploaded";
    EXPECT_EQ(qmzplat::WindowWidth(g_hOffscreenWindow), 64) << "the window is not grown";
    EXPECT_EQ(qmzplat::WindowHeight(g_hOffscreenWindow), 64) << "the window is not grown";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  const Bytes edge = PatternRgb(limit, 1);
  // A frame of one row is its own reverse, so it is compared with the input directly.
  EXPECT_EQ(RenderWithReadBack(edge, limit, 1), edge);
  glDeleteTextures(1, &hostTexture);
}

TEST_F(FrameRoad, ReleaseThenRenderGivesTheSameImageInANewInputTexture) {
  const Bytes rgb = PatternRgb(12, 8);
  const Bytes before = RenderWithReadBack(rgb, 12, 8);
  // Without this, the zero expected after the release would also hold if the first frame had made
  // no texture at all.
  ASSERT_NE(g_inputImageTexture, 0u);
  EXPECT_TRUE(QMZARSDKReleaseAllOpenglResources());
  EXPECT_EQ(g_inputImageTexture, 0u);
  EXPECT_EQ(g_displayFilter.program, 0u);
  EXPECT_EQ(RenderWithReadBack(rgb, 12, 8), before);
  // Only tested for being non-zero: GL may hand out a deleted name again, so the new texture can
  // carry the old number.
  EXPECT_NE(g_inputImageTexture, 0u);
}

TEST(DetectionCopy, ScaleRuleAndCopySizes) {
  struct Case {
    int width, height;
    float scale;
    int copyWidth, copyHeight;
  };
  // The rows agree with a scale that is the smaller of long side / 320 and short side / 240, with
  // the copy's sides cut down to whole pixels. 1280 x 720 gives min(4, 3) = 3 and 1280 / 3 =
  // 426.67, so 426 x 240; 480 x 480 gives min(1.5, 2) = 1.5, so 320 x 320. A scale below 1
  // enlarges: 160 x 120 at 0.5 becomes 320 x 240.
  const Case cases[] = {{1280, 720, 3.0f, 426, 240},    {1920, 1080, 4.5f, 426, 240}, {640, 480, 2.0f, 320, 240},
                        {720, 1280, 3.0f, 240, 426},    {480, 480, 1.5f, 320, 320},   {1000, 700, 2.9166667f, 342, 240},
                        {160, 120, 0.5f, 320, 240}};
  for (const Case& c : cases) {
    const DetectionCopySize copy = DetectionCopySizeFor(c.width, c.height);
    EXPECT_FLOAT_EQ(copy.scale, c.scale) << c.width << "x" << c.height;
    EXPECT_EQ(copy.width, c.copyWidth) << c.width << "x" << c.height;
    EXPECT_EQ(copy.height, c.copyHeight) << c.width << "x" << c.height;
  }
}

TEST_F(FrameRoad, TextureRoadFlipsOnlyWhenAskedAndDrawsNothingIntoTheWindow) {
  const int width = 8, height = 5;
  const Bytes rgb = PatternRgb(width, height);
  const GLuint input = UploadRgb(rgb, width, height);
  // One even colour over the window: a clear by the road with this same clear colour leaves the
  // bytes as they are, while a drawn picture or another clear colour would change them.
  glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  const Bytes window = ReadFramebufferRgba(width, height);
  struct Case {
    int vertical, horizontal;
    Bytes expected;  // rows as the result texture holds them, row 0 first
  };
  // The case without flips has to come first, since it expects the flip filter to have no program
  // yet and a flipping case before it could have built one.
  const Case cases[] = {
      {0, 0, ReverseRows(rgb, width, height)},
      {0, 1, ReverseRows(MirrorColumns(rgb, width, height), width, height)},
      {1, 0, rgb},  // the host's vertical flip cancels stage A's
  };
  for (const Case& c : cases) {
    QMZARSDKSetInputTextrueFlips(c.vertical, c.horizontal);
    int out = 0;
    const int result = QMZARSDKRenderGLTexture(static_cast<int>(input), width, height, &out);
    ASSERT_NE(result, 0);
    EXPECT_EQ(out, result);
    EXPECT_EQ(RgbaToRgbBytes(ReadTextureRgba(static_cast<GLuint>(result), width, height)), c.expected)
        << "flips " << c.vertical << c.horizontal;
    EXPECT_FLOAT_EQ(g_detectionScale, DetectionCopySizeFor(width, height).scale);
    if (c.vertical == 0 && c.horizontal == 0) {
      EXPECT_EQ(g_inputFlipFilter.program, 0u);
    }
  }
  // The 8 x 5 frame is enlarged for detection: min(8 / 320, 5 / 240) = 1 / 48, so the copy is 8 *
  // 48 = 384 by 5 * 48 = 240.
  EXPECT_EQ(g_detectionFrameBuffer.width, 384);
  EXPECT_EQ(g_detectionFrameBuffer.height, 240);
  // The road clears the window, as the image road does, but draws nothing into it.
  const Bytes cleared = ReadFramebufferRgba(width, height);
  EXPECT_EQ(cleared, window);
  glDeleteTextures(1, &input);
}

TEST_F(FrameRoad, TextureRoadWithoutPixelsReportsAnIncompleteCopy) {
  // An arbitrary mark: on this failure the texture road returns 0 and leaves the host's variable
  // alone.
  int out = 1234;
  const std::string printed = CaptureStdout([&] { EXPECT_EQ(QMZARSDKRenderGLTexture(1, 0, 0, &out), 0); });
  EXPECT_EQ(printed, "(>_<) OffScreen resize not ready!!!! \n\n");
  EXPECT_EQ(out, 1234);
  EXPECT_EQ(g_lastResultTexture, 0);
}

TEST_F(FrameRoad, ThreeArgumentTextureRoadDrawsIntoTheBoundFramebuffer) {
  const Bytes rgb = PatternRgb(6, 4);
  const GLuint input = UploadRgb(rgb, 6, 4);
  // This overload has no output argument and draws into whatever framebuffer is bound, so the
  // window is bound explicitly and cleared to black to keep earlier pixels out of the comparison.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  EXPECT_NE(QMZARSDKRenderGLTexture(static_cast<int>(input), 6, 4), 0);
  EXPECT_EQ(RgbaToRgbBytes(ReadFramebufferRgba(6, 4)), ReverseRows(rgb, 6, 4));
  glDeleteTextures(1, &input);
}

TEST_F(FrameRoad, PrintoutsFollowTheFrameInOrder) {
  const Bytes rgb = PatternRgb(8, 8);
  // The switch is turned on before either capture and off again before the last one, where the
  // same frame must print nothing, the detection line included.
  QMZARSDKSetShowPerformanceStatic(true);
  const std::string image = CaptureStdout([&] { RenderWithReadBack(rgb, 8, 8); });
  EXPECT_EQ(WithoutDetectionLine(PrintedStages(image)),
            (std::vector<std::string>{"1图像载入图形卡时间", "2美颜算法时间", "3滤镜算法时间", "4大眼瘦脸算法时间",
                                      "5贴纸载入GPU时间", "5贴纸算法时间", "6屏幕渲染时间",
                                      "7从图形卡复制图像到内存时间"}))
      << image;

  const GLuint input = UploadRgb(rgb, 8, 8);
  int out = 0;
  // The texture road has its own first stage in place of the upload, and no read-back stage at the
  // end because the result stays on the graphics card.
  const std::string texture = CaptureStdout([&] { QMZARSDKRenderGLTexture(static_cast<int>(input), 8, 8, &out); });
  EXPECT_EQ(WithoutDetectionLine(PrintedStages(texture)),
            (std::vector<std::string>{"纹理预处理屏幕渲染时间", "2美颜算法时间", "3滤镜算法时间", "4大眼瘦脸算法时间",
                                      "5贴纸载入GPU时间", "5贴纸算法时间", "6屏幕渲染时间"}))
      << texture;

  QMZARSDKSetShowPerformanceStatic(false);
  EXPECT_EQ(CaptureStdout([&] { RenderWithReadBack(rgb, 8, 8); }), "");
  glDeleteTextures(1, &input);
}

TEST(StageTimer, ReadsIncreasingSecondsAndQueriesTheFrequencyOnce) {
  const float first = GetSecondsNow();
  EXPECT_GT(g_performanceFrequency, 0.0);
  const float second = GetSecondsNow();
  // Equality is allowed because a float cannot always tell two close readings apart: above 65536
  // seconds its steps are 1 / 128 s.
  EXPECT_GE(second, first);
  EXPECT_LT(second - first, 1.0f);
  EXPECT_GE(first, 0.0f);
}
