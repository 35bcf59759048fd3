// Result exports: the published faces copied to host arrays, and the last
// result re-targeted in every fit mode, its pixels checked against the source.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "sdk/QMZARSDK.h"
#include "sdk/ResultQueries.h"
#include "sdk/SdkGlobals.h"
#include "tests/support/GLTestSupport.h"

namespace {

struct FitCase {
  int srcW, srcH, w, h, mode;
  RetargetFit fit;
  float x, y, mappedX, mappedY;  // a landmark and where it lands
};

TEST(RetargetFit, EveryModeMatchesItsTable) {
  const FitCase cases[] = {
      // stretch
      {1280, 720, 640, 360, 0, {0, 1, 0, 1, 0.5f, 0.5f, 0, 0}, 640, 360, 320, 180},
      // centre crop
      {1280, 720, 640, 360, 1, {0.25f, 0.75f, 0.25f, 0.75f, 1, 1, 320, 180}, 640, 360, 320, 180},
      // cover, tie taken by the heights
      {1280, 720, 640, 360, 2, {0, 1, 0, 1, 0.5f, 0.5f, 0, 0}, 640, 360, 320, 180},
      // cover by the heights, sides cut
      {640, 480, 480, 480, 2, {0.125f, 0.875f, 0, 1, 1, 1, 80, 0}, 320, 240, 240, 240},
      // smaller source: one to one, centred, in modes 1 and 2
      {320, 240, 640, 480, 1, {-0.5f, 1.5f, -0.5f, 1.5f, 1, 1, -160, -120}, 160, 120, 320, 240},
      {320, 240, 640, 480, 2, {-0.5f, 1.5f, -0.5f, 1.5f, 1, 1, -160, -120}, 160, 120, 320, 240},
      // narrower but taller target in mode 1: cover
      {640, 480, 320, 960, 1, {0.375f, 0.625f, 0, 1, 2, 2, 480, 0}, 320, 240, 160, 480},
      // larger in both in mode 2: cover by the widths, top and bottom cut
      {640, 480, 320, 120, 2, {0, 1, 0.25f, 0.75f, 0.5f, 0.5f, 0, 60}, 320, 240, 160, 60},
  };
  for (const FitCase& c : cases) {
    const RetargetFit f = ComputeRetargetFit(c.srcW, c.srcH, c.w, c.h, c.mode);
    SCOPED_TRACE(testing::Message() << c.srcW << "x" << c.srcH << " to " << c.w << "x" << c.h << " mode " << c.mode);
    EXPECT_FLOAT_EQ(f.x0, c.fit.x0);
    EXPECT_FLOAT_EQ(f.x1, c.fit.x1);
    EXPECT_FLOAT_EQ(f.y0, c.fit.y0);
    EXPECT_FLOAT_EQ(f.y1, c.fit.y1);
    EXPECT_FLOAT_EQ(f.kx, c.fit.kx);
    EXPECT_FLOAT_EQ(f.ky, c.fit.ky);
    EXPECT_FLOAT_EQ(f.offX, c.fit.offX);
    EXPECT_FLOAT_EQ(f.offY, c.fit.offY);
    EXPECT_FLOAT_EQ(c.x * f.kx - f.offX, c.mappedX);
    EXPECT_FLOAT_EQ(c.y * f.ky - f.offY, c.mappedY);
  }
}

// Publishes exactly two faces, in place of whatever the lists held, whose
// points count up from a base, so every copied value shows which face and
// point it came from.
void PublishTwoFaces() {
  g_faceLandmarks68.clear();
  g_faceLandmarks81.clear();
  g_faceRects.clear();
  g_facePoses.clear();
  for (int face = 0; face < 2; ++face) {
    std::vector<float> l68(136), l81(162);
    for (int i = 0; i < 136; ++i) l68[i] = 1000.0f * face + i;
    for (int i = 0; i < 162; ++i) l81[i] = 5000.0f + 1000.0f * face + i;
    g_faceLandmarks68.push_back(l68);
    g_faceLandmarks81.push_back(l81);
    g_faceRects.push_back({10 + face, 200, 30, 30});
    g_facePoses.push_back({0, 0, 0});
  }
  g_bFacesDetected = true;
}

TEST(ResultQueries, LandmarksAreCopiedFaceAfterFace) {
  std::vector<float> out(2 * 162 + 1, -1.0f);
  EXPECT_EQ(QMZARSDKGetFaceLandmarks(68, out.data()), 0);  // nothing detected yet
  EXPECT_EQ(out[0], -1.0f);

  PublishTwoFaces();
  EXPECT_EQ(QMZARSDKGetFaceLandmarks(70, out.data()), 0);
  EXPECT_EQ(out[0], -1.0f);

  EXPECT_EQ(QMZARSDKGetFaceLandmarks(68, out.data()), 2);
  EXPECT_EQ(out[135], 135.0f);
  EXPECT_EQ(out[136], 1000.0f);
  EXPECT_EQ(out[271], 1135.0f);
  EXPECT_EQ(out[272], -1.0f);  // 272 floats written, no more

  std::fill(out.begin(), out.end(), -1.0f);
  EXPECT_EQ(QMZARSDKGetFaceLandmarks(out.data()), 2);
  EXPECT_EQ(out[271], 1135.0f);

  EXPECT_EQ(QMZARSDKGetFaceLandmarks(81, out.data()), 2);
  EXPECT_EQ(out[162], 6000.0f);
  EXPECT_EQ(out[323], 6161.0f);
  EXPECT_EQ(out[324], -1.0f);
}

TEST(ResultQueries, RectanglesComeWithTheir68Points) {
  std::vector<float> rects(9, -1.0f), points(273, -1.0f);
  EXPECT_EQ(QMZARSDKGetFaceRectAndLandmarks(rects.data(), points.data()), 0);
  EXPECT_EQ(rects[0], -1.0f);

  PublishTwoFaces();
  EXPECT_EQ(QMZARSDKGetFaceRectAndLandmarks(rects.data(), points.data()), 2);
  EXPECT_EQ(rects, (std::vector<float>{10, 200, 30, 30, 11, 200, 30, 30, -1}));
  EXPECT_EQ(points[136], 1000.0f);
  EXPECT_EQ(points[272], -1.0f);
}

// The last result comes from a real frame of the image road, every beauty
// level at 0 so that it is the frame itself.
class Retargeting : public testgl::GLTest {
 protected:
  static constexpr int kW = 64, kH = 48;

  void SetUp() override {
    QMZARSDKSetSkinSmoothParam(0);
    QMZARSDKSetWhiteSkinParam(0);
    QMZARSDKSetRedFaceParam(0);
    frame_ = testgl::PatternRgb(kW, kH);
    ASSERT_NE(QMZARSDKRenderImage(frame_.data(), kW, kH), 0);
  }

  // The source pixel the result texture holds at GL texel (x, y): stage A
  // turned the frame upright, so texel row 0 is the frame's last row.
  std::vector<int> SourceTexel(int x, int y) const {
    x = ((x % kW) + kW) % kW;  // render targets repeat
    y = ((y % kH) + kH) % kH;
    return testgl::PixelAt(frame_, kW, x, kH - 1 - y, 3);
  }

  testgl::Bytes frame_;
};

struct OneToOneCase {
  int w, h, mode, shiftX, shiftY;  // target pixel (c, r) shows texel (c + shiftX, r + shiftY)
};

TEST_F(Retargeting, OneToOneFitsShowTheSourcePixelsShifted) {
  const OneToOneCase cases[] = {
      {32, 24, 1, 16, 12},    // centre crop
      {48, 48, 2, 8, 0},      // cover by the heights, sides cut
      {128, 96, 1, -32, -24}, // smaller source, centred, repeated around
  };
  for (const OneToOneCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " mode " << c.mode);
    testgl::Bytes rgb(static_cast<size_t>(c.w) * c.h * 3);
    int texture = 0;
    float kx = 0, ky = 0;
    EXPECT_EQ(QMZARSDKGetTargetResultImgAndLandMarks(rgb.data(), &texture, nullptr, c.w, c.h, c.mode, &kx, &ky), 0);
    EXPECT_NE(texture, 0);
    EXPECT_EQ(kx, 1.0f);
    EXPECT_EQ(ky, 1.0f);
    int worst = 0;
    for (int r = 0; r < c.h; ++r)
      for (int col = 0; col < c.w; ++col) {
        const std::vector<int> got = testgl::PixelAt(rgb, c.w, col, r, 3);
        const std::vector<int> want = SourceTexel(col + c.shiftX, r + c.shiftY);
        for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(got[k] - want[k]));
      }
    // Texel centres land on pixel centres: exact up to the 8-bit round trip.
    EXPECT_LE(worst, 1);
  }
}

TEST_F(Retargeting, StretchAveragesTheTexelsItHalves) {
  const int w = kW / 2, h = kH / 2;
  testgl::Bytes rgb(static_cast<size_t>(w) * h * 3);
  float kx = 0, ky = 0;
  QMZARSDKGetTargetResultImgAndLandMarks(rgb.data(), nullptr, nullptr, w, h, 0, &kx, &ky);
  EXPECT_EQ(kx, 0.5f);
  EXPECT_EQ(ky, 0.5f);
  int worst = 0;
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c)
      for (int k = 0; k < 3; ++k) {
        const int sum = SourceTexel(2 * c, 2 * r)[k] + SourceTexel(2 * c + 1, 2 * r)[k] +
                        SourceTexel(2 * c, 2 * r + 1)[k] + SourceTexel(2 * c + 1, 2 * r + 1)[k];
        worst = std::max(worst, std::abs(testgl::PixelAt(rgb, w, c, r, 3)[k] - sum / 4));
      }
  // Linear filtering half-way between four texels, in 8 bits.
  EXPECT_LE(worst, 1);
}

TEST_F(Retargeting, LandmarksMoveWithThePicture) {
  PublishTwoFaces();
  std::vector<float> points(273, -1.0f);
  int texture = 0;
  EXPECT_EQ(QMZARSDKGetTargetResultImgAndLandMarks(nullptr, &texture, points.data(), 48, 48, 2, nullptr, nullptr), 2);
  // Cover by the heights: scale 1, offset (8, 0).
  EXPECT_EQ(points[0], 0.0f - 8.0f);
  EXPECT_EQ(points[1], 1.0f);
  EXPECT_EQ(points[136], 1000.0f - 8.0f);
  EXPECT_EQ(points[272], -1.0f);

  EXPECT_EQ(QMZARSDKGetTargetResultImgAndLandMarks(nullptr, &texture, points.data(), 32, 24, 0, nullptr, nullptr), 2);
  EXPECT_EQ(points[2], 1.0f);  // (2, 3) stretched by one half
  EXPECT_EQ(points[3], 1.5f);
}

TEST_F(Retargeting, WithoutAnImageOutputOrATargetNothingIsDrawn) {
  float kx = -1;
  std::vector<float> points(4, -1.0f);
  PublishTwoFaces();
  EXPECT_EQ(QMZARSDKGetTargetResultImgAndLandMarks(nullptr, nullptr, points.data(), 32, 24, 0, &kx, nullptr), 0);
  EXPECT_EQ(kx, -1.0f);
  EXPECT_EQ(points[0], -1.0f);

  int texture = 0;
  const std::string printed = testgl::CaptureStdout([&] {
    EXPECT_EQ(QMZARSDKGetTargetResultImgAndLandMarks(nullptr, &texture, points.data(), 0, 0, 0, &kx, nullptr), 0);
  });
  EXPECT_EQ(printed, "(>_<) OffScreen resize not ready!!!! \n\n");
  EXPECT_EQ(texture, 0);
  EXPECT_EQ(points[0], -1.0f);
}

TEST(ResultQueriesBeforeAFrame, ReTargetingReturnsZero) {
  int texture = 7;
  EXPECT_EQ(QMZARSDKGetTargetResultImgAndLandMarks(nullptr, &texture, nullptr, 32, 24, 0, nullptr, nullptr), 0);
  EXPECT_EQ(texture, 7);
}

}  // namespace
