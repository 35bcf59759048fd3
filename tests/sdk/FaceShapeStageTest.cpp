// Stage B's face shape: levels handed to the warps, faces taking turns on the
// two warps, the stage's printouts, faces and frames it must survive, and a
// real photo through the image road.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gpuimg/PngLoader.h"
#include "gpuimg/ZemImgMat.h"
#include "sdk/FrameRoad.h"
#include "sdk/Performance.h"
#include "sdk/SdkGlobals.h"
#include "tests/sdk/RoadTestSupport.h"
#include "tests/support/SyntheticFace.h"

using namespace testgl;

namespace {

class FaceShapeStage : public GLTest {};

constexpr int kWidth = 160, kHeight = 120;

// Publishes faces as the detection hand-over does.
void PublishFaces(const std::vector<std::vector<float>>& faces) {
  g_faceLandmarks68 = faces;
  g_facePoses.assign(faces.size(), std::vector<float>(3, 0.0f));
  g_bFacesDetected = !faces.empty();
}

GLuint RunStage(GLuint input, int width = kWidth, int height = kHeight) {
  int output = -1;
  RenderFaceShapeAndStickerStage(input, &output, width, height);
  return static_cast<GLuint>(output);
}

GLuint PatternFrame() { return UploadRgb(PatternRgb(kWidth, kHeight, 3), kWidth, kHeight); }

void ClearGLErrors() {
  while (glGetError() != GL_NO_ERROR) {
  }
}

}  // namespace

TEST_F(FaceShapeStage, LevelsAreDividedThenClampedThenScaled) {
  const struct {
    int bigEye, thinChin;
    float scaleRatio, thinChinFactor;
  } cases[] = {{50, 40, 0.011904761f, 0.028571429f},  // the defaults
               {60, 100, 0.014285714f, 1.0f / 14.0f},
               {0, 0, 0.0f, 0.0f},
               {-30, -1, 0.0f, 0.0f},
               {6000, 10000, 1.4285715f, 7.142857f},  // the largest values
               {99999, 200000, 1.4285715f, 7.142857f}};
  PublishFaces({SyntheticFace68(80.0f, 60.0f, 70.0f)});
  const GLuint input = PatternFrame();
  for (const auto& c : cases) {
    QMZARSDKSetBigEyeParam(c.bigEye);
    QMZARSDKSetThinChinParam(c.thinChin);
    RunStage(input);
    EXPECT_FLOAT_EQ(g_faceSurgeryFilters[0].scaleRatio, c.scaleRatio) << c.bigEye;
    EXPECT_FLOAT_EQ(g_faceSurgeryFilters[0].thinChinFactor, c.thinChinFactor) << c.thinChin;
  }
  glDeleteTextures(1, &input);
}

// The first eye spans a wider box than the second; the second's radius
// serves both.
TEST_F(FaceShapeStage, EyesAndJawComeFromTheFacesPoints) {
  std::vector<float> face = SyntheticFace68(80.0f, 60.0f, 70.0f);
  for (int k = 36; k <= 41; ++k) face[2 * k] = 30.0f + 10.0f * static_cast<float>(k - 36);  // 30 .. 80
  const float second[12] = {90, 70, 94, 73, 98, 73, 102, 70, 98, 67, 94, 67};  // box 12 x 6
  std::copy(second, second + 12, face.begin() + 2 * 42);
  PublishFaces({face});
  const GLuint input = PatternFrame();
  RunStage(input);
  const ZemGPUImgFaceSurgery& warp = g_faceSurgeryFilters[0];
  EXPECT_FLOAT_EQ(warp.radius, 1.8f * std::hypot(6.0f, 3.0f));
  EXPECT_FLOAT_EQ(warp.leftEyeCenterPosition[0], 55.0f);
  EXPECT_FLOAT_EQ(warp.rightEyeCenterPosition[0], 96.0f);
  EXPECT_FLOAT_EQ(warp.rightEyeCenterPosition[1], 70.0f);
  EXPECT_EQ(warp.arraySize, 4);
  EXPECT_GT(warp.radiusForChin, 10.0f);
  glDeleteTextures(1, &input);
}

// Faces 0 and 2 use warp 0, face 1 warp 1, each warping the previous
// result; the same chain through warps of the test's own gives the same
// image, which is in warp 0's target and, stickers hidden, is the output. A
// release drops both warps' objects and the next frame rebuilds them.
TEST_F(FaceShapeStage, FacesTakeTurnsOnTheTwoWarpsAndChain) {
  QMZARSDKSetBigEyeParam(3000);
  QMZARSDKSetThinChinParam(3000);
  QMZARSDKSetShowStickerPapers(false);
  const std::vector<std::vector<float>> faces = {SyntheticFace68(40.0f, 60.0f, 50.0f),
                                                 SyntheticFace68(115.0f, 70.0f, 55.0f),
                                                 SyntheticFace68(80.0f, 40.0f, 40.0f)};
  PublishFaces(faces);
  const GLuint input = PatternFrame();
  const GLuint output = RunStage(input);
  EXPECT_NE(g_faceSurgeryFilters[1].frameBuffer.colorTexture, 0u);
  const Bytes staged = ReadTextureRgba(g_faceSurgeryFilters[0].frameBuffer.colorTexture, kWidth, kHeight);
  EXPECT_EQ(ReadTextureRgba(output, kWidth, kHeight), staged);

  ZemGPUImgFaceSurgery own[3];
  int t = static_cast<int>(input);
  for (int i = 0; i < 3; ++i) {
    ShapeWarpForFace(own[i], faces[i], 3000.0f / 60.0f / 70.0f, 3000.0f / 100.0f / 14.0f);
    own[i].RenderToTexture(static_cast<GLuint>(t), &t, kWidth, kHeight);
  }
  EXPECT_EQ(staged, ReadTextureRgba(static_cast<GLuint>(t), kWidth, kHeight));
  EXPECT_EQ(g_faceSurgeryFilters[0].leftEyeCenterPosition[0], own[2].leftEyeCenterPosition[0]);
  EXPECT_EQ(g_faceSurgeryFilters[1].leftEyeCenterPosition[0], own[1].leftEyeCenterPosition[0]);
  EXPECT_GT(MaxAbsDifference(staged, ReadTextureRgba(input, kWidth, kHeight)), 50);

  ASSERT_NE(g_faceSurgeryFilters[0].withoutEyesWarp.program, 0u);
  QMZARSDKReleaseAllOpenglResources();
  for (const ZemGPUImgFaceSurgery& warp : g_faceSurgeryFilters) {
    EXPECT_EQ(warp.program, 0u);
    EXPECT_EQ(warp.withoutEyesWarp.program, 0u);
    EXPECT_EQ(warp.copyFilter.program, 0u);
    EXPECT_EQ(warp.frameBuffer.colorTexture, 0u);
  }
  EXPECT_EQ(ReadTextureRgba(RunStage(input), kWidth, kHeight), staged);
  glDeleteTextures(1, &input);
}

// A face without its points is left out; the next face still warps on the
// other object, so that no pass reads the target it draws into.
TEST_F(FaceShapeStage, AFaceLeftOutDoesNotBreakTheTurns) {
  QMZARSDKSetBigEyeParam(3000);
  QMZARSDKSetThinChinParam(3000);
  QMZARSDKSetShowStickerPapers(false);
  const std::vector<std::vector<float>> faces = {SyntheticFace68(40.0f, 60.0f, 50.0f), {},
                                                 SyntheticFace68(115.0f, 70.0f, 55.0f)};
  PublishFaces(faces);
  const GLuint input = PatternFrame();
  const Bytes staged = ReadTextureRgba(RunStage(input), kWidth, kHeight);
  EXPECT_EQ(staged, ReadTextureRgba(g_faceSurgeryFilters[1].frameBuffer.colorTexture, kWidth, kHeight));

  ZemGPUImgFaceSurgery own[2];
  int t = static_cast<int>(input);
  for (int i = 0; i < 2; ++i) {
    ShapeWarpForFace(own[i], faces[2 * i], 3000.0f / 60.0f / 70.0f, 3000.0f / 100.0f / 14.0f);
    own[i].RenderToTexture(static_cast<GLuint>(t), &t, kWidth, kHeight);
  }
  EXPECT_EQ(staged, ReadTextureRgba(static_cast<GLuint>(t), kWidth, kHeight));
  glDeleteTextures(1, &input);
}

// The first face's copy goes into both warps' targets, and from then on a
// warp copies only the box the face before it changed: its target holds the
// image of two faces back. Two and five faces, apart and overlapping, on two
// different frames in turn, and with host state that makes each warp clear
// its target first, give the image of warps of the test's own that each copy
// the whole frame.
TEST_F(FaceShapeStage, AfterTheFirstFaceAWarpCopiesOnlyThePreviousFacesBox) {
  QMZARSDKSetBigEyeParam(3000);
  QMZARSDKSetThinChinParam(3000);
  QMZARSDKSetShowStickerPapers(false);
  const struct {
    std::vector<std::vector<float>> faces;
    bool blend;
    const char* name;
  } cases[] = {
      {{SyntheticFace68(40.0f, 60.0f, 50.0f), SyntheticFace68(115.0f, 70.0f, 55.0f)}, false, "two"},
      {{SyntheticFace68(25.0f, 30.0f, 30.0f), SyntheticFace68(135.0f, 30.0f, 30.0f),
        SyntheticFace68(25.0f, 90.0f, 30.0f), SyntheticFace68(135.0f, 90.0f, 30.0f),
        SyntheticFace68(80.0f, 60.0f, 30.0f)},
       false, "apart"},
      {{SyntheticFace68(70.0f, 60.0f, 45.0f), SyntheticFace68(90.0f, 55.0f, 45.0f),
        SyntheticFace68(80.0f, 70.0f, 40.0f), SyntheticFace68(60.0f, 50.0f, 35.0f),
        SyntheticFace68(100.0f, 65.0f, 50.0f)},
       false, "overlapping"},
      {{SyntheticFace68(70.0f, 60.0f, 45.0f), SyntheticFace68(90.0f, 55.0f, 45.0f),
        SyntheticFace68(80.0f, 70.0f, 40.0f), SyntheticFace68(60.0f, 50.0f, 35.0f)},
       true, "overlapping, blending on"},
  };
  const GLuint inputs[2] = {PatternFrame(), UploadRgb(PatternRgb(kWidth, kHeight, 7), kWidth, kHeight)};
  for (const auto& c : cases) {
    PublishFaces(c.faces);
    if (c.blend) glEnable(GL_BLEND);
    for (int frame = 0; frame < 4; ++frame) {
      const GLuint input = inputs[frame % 2];
      const Bytes staged = ReadTextureRgba(RunStage(input), kWidth, kHeight);
      std::vector<ZemGPUImgFaceSurgery> own(c.faces.size());
      int t = static_cast<int>(input);
      for (size_t i = 0; i < c.faces.size(); ++i) {
        ShapeWarpForFace(own[i], c.faces[i], 3000.0f / 60.0f / 70.0f, 3000.0f / 100.0f / 14.0f);
        own[i].RenderToTexture(static_cast<GLuint>(t), &t, kWidth, kHeight);
      }
      EXPECT_EQ(staged, ReadTextureRgba(static_cast<GLuint>(t), kWidth, kHeight)) << c.name << ", frame " << frame;
    }
    glDisable(GL_BLEND);
  }
  glDeleteTextures(2, inputs);
}

TEST_F(FaceShapeStage, WithoutFacesTheInputComesBackAndNoWarpRuns) {
  for (ZemGPUImgFaceSurgery& warp : g_faceSurgeryFilters) warp.ReleaseGLResources();  // earlier cases' warps
  const GLuint input = PatternFrame();
  for (bool published : {false, true}) {
    g_faceLandmarks68 = published ? std::vector<std::vector<float>>{SyntheticFace68(80.0f, 60.0f, 70.0f)}
                                  : std::vector<std::vector<float>>{};
    g_bFacesDetected = false;  // a face left in the lists counts only with the flag
    EXPECT_EQ(RunStage(input), input);
  }
  for (const ZemGPUImgFaceSurgery& warp : g_faceSurgeryFilters) {
    EXPECT_EQ(warp.program, 0u);
    EXPECT_EQ(warp.frameBuffer.colorTexture, 0u);
  }
  glDeleteTextures(1, &input);
}

// Line 4 (every face's warp), then both sticker lines, with faces or not.
TEST_F(FaceShapeStage, PrintsLineFourThenBothLinesFive) {
  const GLuint input = PatternFrame();
  const std::string head = "(^_^) ================";
  const std::string lines[3] = {head + perf::kFaceShape + " = ", head + perf::kStickerUpload + " = ",
                                head + perf::kSticker + " = "};
  for (size_t faces : {0u, 2u}) {
    PublishFaces(std::vector<std::vector<float>>(faces, SyntheticFace68(80.0f, 60.0f, 70.0f)));
    QMZARSDKSetShowPerformanceStatic(true);
    const std::string printed = CaptureStdout([&] { RunStage(input); });
    size_t previous = 0;
    for (const std::string& line : lines) {
      const size_t at = printed.find(line);
      ASSERT_NE(at, std::string::npos) << faces << " faces: " << printed;
      EXPECT_GE(at, previous) << line;
      EXPECT_EQ(printed.find(line, at + 1), std::string::npos) << "once per frame";
      previous = at;
    }
    QMZARSDKSetShowPerformanceStatic(false);
    EXPECT_EQ(CaptureStdout([&] { RunStage(input); }), "");
  }
  glDeleteTextures(1, &input);
}

// Faces partly or wholly off the frame, a face without its points, frames of
// one pixel and of none: the stage renders on and leaves no GL error.
TEST_F(FaceShapeStage, FacesOffTheFrameAndTinyFramesLeaveNoGLError) {
  QMZARSDKSetBigEyeParam(6000);
  QMZARSDKSetThinChinParam(10000);
  const std::vector<std::vector<float>> faces = {SyntheticFace68(-10.0f, 20.0f, 80.0f),
                                                 SyntheticFace68(300.0f, 220.0f, 60.0f),
                                                 SyntheticFace68(-500.0f, 9000.0f, 70.0f), {}};
  const struct {
    int width, height;
  } frames[] = {{kWidth, kHeight}, {1, 1}, {0, 0}};
  const Bytes rgb = PatternRgb(kWidth, kHeight, 3);
  const GLuint input = UploadRgb(rgb, kWidth, kHeight);
  PublishFaces(faces);
  for (const auto& frame : frames) {
    ClearGLErrors();
    RunStage(input, frame.width, frame.height);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << frame.width << " x " << frame.height;
  }
  // Only the first face reaches into the frame, at its lower left; the upper
  // right corner stays as it was.
  const Bytes warped = ReadTextureRgba(RunStage(input), kWidth, kHeight);
  EXPECT_EQ(PixelAt(warped, kWidth, kWidth - 1, kHeight - 1, 4), PixelAt(rgb, kWidth, kWidth - 1, kHeight - 1, 3));
  EXPECT_NE(RgbaToRgbBytes(warped), rgb);
  glDeleteTextures(1, &input);
}

// A host's buffers and vertex array bound: the warps' draws give the same
// image and leave them bound, with no attribute array enabled.
TEST_F(FaceShapeStage, HostBindingsStayThroughTheWarps) {
  QMZARSDKSetBigEyeParam(3000);
  QMZARSDKSetThinChinParam(3000);
  PublishFaces({SyntheticFace68(80.0f, 60.0f, 60.0f)});
  const GLuint input = PatternFrame();
  const Bytes plain = ReadTextureRgba(RunStage(input), kWidth, kHeight);
  const HostBufferObjects host;
  const BufferBindings bound = host.Select(true, true, true, true, true);
  BindBuffers(bound);
  const GLuint output = RunStage(input);
  EXPECT_EQ(CurrentBufferBindings(), bound);
  EXPECT_EQ(EnabledVertexAttribArrays(), 0);
  BindBuffers({});
  EXPECT_EQ(ReadTextureRgba(output, kWidth, kHeight), plain);
  glDeleteTextures(1, &input);
}

namespace {

class FaceShapeOnTheRoad : public RoadTest {
 protected:
  void SetUp() override {
    RoadTest::SetUp();
    QMZARSDKSetRootDirectory(QMZ_DEMO_ROOT);
    QMZARSDKInitialization("", "", "");
    QMZARSDKSetShowStickerPapers(false);
  }
};

// Largest channel difference of two read-backs (bottom row first) in the
// square of half side `reach` around (x, y), y from the bottom.
int MaxDifferenceAround(const Bytes& a, const Bytes& b, int width, int height, float x, float y, int reach) {
  int worst = 0;
  for (int row = std::max(0, static_cast<int>(y) - reach); row < std::min(height, static_cast<int>(y) + reach); ++row)
    for (int col = std::max(0, static_cast<int>(x) - reach); col < std::min(width, static_cast<int>(x) + reach);
         ++col)
      for (int c = 0; c < 3; ++c) {
        const size_t i = (static_cast<size_t>(row) * width + col) * 3 + c;
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
      }
  return worst;
}

}  // namespace

TEST_F(FaceShapeOnTheRoad, StrongLevelsReshapeEyesAndJawOfARealFace) {
  ZemImgUtil::Mat photo;
  LoadPngToMat(&photo, QMZ_FACES_DIR "/astronaut.png");
  ASSERT_EQ(photo.type, 2);
  const int width = photo.cols, height = photo.rows;
  Bytes level0(static_cast<size_t>(width) * height * 3), strong(level0.size());
  QMZARSDKSetBigEyeParam(0);
  QMZARSDKSetThinChinParam(0);
  ASSERT_NE(QMZARSDKRenderImage(photo.data, width, height, level0.data()), 0);
  QMZARSDKSetBigEyeParam(3000);
  QMZARSDKSetThinChinParam(3000);
  ASSERT_NE(QMZARSDKRenderImage(photo.data, width, height, strong.data()), 0);
  ASSERT_EQ(g_faceLandmarks68.size(), 1u);

  const std::vector<float>& p = g_faceLandmarks68[0];
  auto mean = [&p](int first, int last, int axis) {
    float sum = 0.0f;
    for (int k = first; k <= last; ++k) sum += p[2 * k + axis];
    return sum / static_cast<float>(last - first + 1);
  };
  EXPECT_GT(MaxDifferenceAround(level0, strong, width, height, mean(36, 41, 0), mean(36, 41, 1), 8), 30);
  EXPECT_GT(MaxDifferenceAround(level0, strong, width, height, mean(42, 47, 0), mean(42, 47, 1), 8), 30);
  EXPECT_GT(MaxDifferenceAround(level0, strong, width, height, p[2 * 4], p[2 * 4 + 1], 8), 30);
  EXPECT_GT(MaxDifferenceAround(level0, strong, width, height, p[2 * 12], p[2 * 12 + 1], 8), 30);

  // The corner farthest from the face's centre is out of every reach.
  const float cx = mean(0, 67, 0), cy = mean(0, 67, 1);
  const float cornerX = cx < width / 2.0f ? width - 8.0f : 8.0f, cornerY = cy < height / 2.0f ? height - 8.0f : 8.0f;
  EXPECT_EQ(MaxDifferenceAround(level0, strong, width, height, cornerX, cornerY, 8), 0);
}
