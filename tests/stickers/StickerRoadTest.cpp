// The packages the build makes, drawn on real photographs through the image
// road with the face models of the demo root.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "gpuimg/PngLoader.h"
#include "sdk/FrameRoad.h"
#include "sdk/QMZARSDK.h"
#include "sdk/SdkGlobals.h"
#include "tests/support/GLTestSupport.h"
#include "tests/support/SyntheticFace.h"

using testgl::Bytes;

namespace {

struct Photo {
  int width = 0, height = 0;
  Bytes rgb;
};

Photo LoadPhoto(const std::string& path) {
  ZemImgUtil::Mat mat;
  LoadPngToMat(&mat, path);
  EXPECT_EQ(mat.type, 2) << path;
  return {mat.cols, mat.rows, Bytes(mat.data, mat.data + mat.dataSize)};
}

// A region of the result, in pixels with y from the bottom (as read back).
struct Region {
  double x0, y0, x1, y1;
  bool Holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

class StickersOnTheRoad : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QMZARSDKSetRootDirectory(QMZ_DEMO_ROOT);
    QMZARSDKInitialization("", "", "");
  }
  void TearDown() override { QMZARSDKDestroyOpenglEnvironment(); }

  // The photo rendered with and without stickers, read back bottom row first.
  void RenderBoth(const Photo& photo, Bytes* plain, Bytes* stickered) {
    QMZARSDKInitOpenglEnvironment(photo.width, photo.height);
    plain->assign(photo.rgb.size(), 0);
    stickered->assign(photo.rgb.size(), 0);
    testgl::CaptureStdout([&] {
      QMZARSDKSetShowStickerPapers(false);
      ASSERT_NE(QMZARSDKRenderImage(photo.rgb.data(), photo.width, photo.height, plain->data()), 0);
      QMZARSDKSetShowStickerPapers(true);
      ASSERT_NE(QMZARSDKRenderImage(photo.rgb.data(), photo.width, photo.height, stickered->data()), 0);
    });
  }

  // Around the face found: from half its size left of it to half its size
  // right of it, from a fifth below its chin to its size above its top edge.
  static Region AroundTheFace() {
    std::vector<float> rects(4 * 8), points(136 * 8);
    EXPECT_EQ(QMZARSDKGetFaceRectAndLandmarks(rects.data(), points.data()), 1);
    const double x = rects[0], top = rects[1], size = rects[2];
    return {x - 0.5 * size, top - 1.2 * size, x + 1.5 * size, top + size};
  }

  // Pixels where the two renders differ: inside region, and outside it but
  // within kept.
  static void CountChanges(const Photo& photo, const Bytes& a, const Bytes& b, const Region& region,
                           const Region& kept, int* inside, int* outside) {
    *inside = *outside = 0;
    for (int y = 0; y < photo.height; ++y)
      for (int x = 0; x < photo.width; ++x) {
        const size_t i = (static_cast<size_t>(y) * photo.width + x) * 3;
        int difference = 0;
        for (int c = 0; c < 3; ++c) difference = std::max(difference, std::abs(a[i + c] - b[i + c]));
        if (difference <= 6) continue;
        if (region.Holds(x, y)) ++*inside;
        else if (kept.Holds(x, y)) ++*outside;
      }
  }
};

TEST_F(StickersOnTheRoad, TheDefaultPackageDrawsOnTheFaceAndSparklesOnlyAlongTheEdges) {
  const Photo photo = LoadPhoto(QMZ_EXAMPLE_PHOTO);
  Bytes plain, stickered;
  RenderBoth(photo, &plain, &stickered);
  const Region face = AroundTheFace();
  // The sparkles keep to a band along the edges; inside it only the face
  // parts may change the picture.
  const Region middle{0.15 * photo.width, 0.19 * photo.height, 0.85 * photo.width, 0.81 * photo.height};
  int inside = 0, outside = 0;
  CountChanges(photo, plain, stickered, face, middle, &inside, &outside);
  EXPECT_GT(inside, 2000);
  EXPECT_EQ(outside, 0);
}

TEST_F(StickersOnTheRoad, ThePartyPackageDrawsOnlyNearTheFace) {
  const Photo photo = LoadPhoto(QMZ_EXAMPLE_PHOTO);
  QMZARSDKChangeStickpaper("stpaper_party");
  Bytes plain, stickered;
  RenderBoth(photo, &plain, &stickered);
  const Region everywhere{0, 0, 1e9, 1e9};
  int inside = 0, outside = 0;
  CountChanges(photo, plain, stickered, AroundTheFace(), everywhere, &inside, &outside);
  EXPECT_GT(inside, 1000);
  EXPECT_EQ(outside, 0);
}

TEST_F(StickersOnTheRoad, APhotoWithoutAFaceGetsNoSticker) {
  const Photo photo = LoadPhoto(std::string(QMZ_FACES_DIR) + "/coffee.png");
  Bytes plain, stickered;
  RenderBoth(photo, &plain, &stickered);
  EXPECT_EQ(plain, stickered);
}

// Stage B draws the stickers straight onto the last warp's target; the
// bytes are those of the sticker pass copying that warp's result and drawing
// over the copy, the animation in the same place.
TEST_F(StickersOnTheRoad, StickersOnTheWarpedFrameAreTheCopyingPassesBytes) {
  constexpr int kWidth = 160, kHeight = 120;
  QMZARSDKInitOpenglEnvironment(kWidth, kHeight);
  QMZARSDKSetShowStickerPapers(true);
  QMZARSDKSetBigEyeParam(50);
  QMZARSDKSetThinChinParam(40);
  const std::vector<float> face = testgl::SyntheticFace68(80.0f, 55.0f, 60.0f);
  g_faceLandmarks68 = {face};
  g_facePoses = {{0.0f, 0.0f, 0.0f}};
  g_bFacesDetected = true;
  const GLuint input = testgl::UploadRgb(testgl::PatternRgb(kWidth, kHeight, 3), kWidth, kHeight);
  // The package loads on the first pass; each pass then moves the animation.
  int staged = 0;
  RenderFaceShapeAndStickerStage(input, &staged, kWidth, kHeight);
  const int32_t passes = g_stickerPassCounter;
  const StickerFrameIndexTable frames = g_stickerFrameIndex;
  RenderFaceShapeAndStickerStage(input, &staged, kWidth, kHeight);
  const Bytes stage = testgl::ReadTextureRgba(static_cast<GLuint>(staged), kWidth, kHeight);

  g_stickerPassCounter = passes;
  g_stickerFrameIndex = frames;
  ZemGPUImgFaceSurgery warp;
  testgl::ShapeWarpForFace(warp, face, 50.0f / 60.0f / 70.0f, 40.0f / 100.0f / 14.0f);
  int t = 0;
  warp.RenderToTexture(input, &t, kWidth, kHeight);
  const Bytes warped = testgl::ReadTextureRgba(static_cast<GLuint>(t), kWidth, kHeight);
  g_stickerPaperFilter.RenderToTexture(static_cast<GLuint>(t), &t, kWidth, kHeight);
  EXPECT_EQ(stage, testgl::ReadTextureRgba(static_cast<GLuint>(t), kWidth, kHeight));
  EXPECT_NE(stage, warped) << "stickers were drawn";
  g_faceLandmarks68.clear();
  g_facePoses.clear();
  g_bFacesDetected = false;
  glDeleteTextures(1, &input);
}

}  // namespace
