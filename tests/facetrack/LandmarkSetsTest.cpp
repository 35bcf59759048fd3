// The landmark sets derived from the landmarker's 81 points, and the head pose.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "facetrack/FaceTracker.h"
#include "facetrack/HeadPose.h"
#include "facetrack/LandmarkSets.h"

namespace {

// Landmarker point n at (n, 2n): every output shows which point it took.
std::vector<SeetaPointF> IndexedPoints() {
  // With y twice x at each point, a blend keeps that ratio, so a swapped coordinate or wrong
  // source index shows in the value itself.
  std::vector<SeetaPointF> raw(81);
  for (int n = 0; n < 81; ++n) raw[n] = {static_cast<double>(n), 2.0 * n};
  return raw;
}

TEST(LandmarkSets, OutputOrderTakesEveryLandmarkerPointOnce) {
  // Sorted, the 81 entries must read 0 to 80, which rules out a repeated or missing index.
  std::vector<int> order(g_landmark81Order, g_landmark81Order + 81);
  std::sort(order.begin(), order.end());
  for (int n = 0; n < 81; ++n) EXPECT_EQ(order[n], n);

  // Starts with stale values: a size of exactly 162 shows they were replaced, not appended to.
  std::vector<float> out(5, -1.0f);
  Reorder81Points(IndexedPoints(), &out);
  ASSERT_EQ(out.size(), 162u);
  EXPECT_EQ(out[0], 60.0f);
  EXPECT_EQ(out[1], 120.0f);
  EXPECT_EQ(out[160], 34.0f);
  EXPECT_EQ(out[161], 68.0f);
}

TEST(LandmarkSets, SixtyEightPointsInterpolateAndPlaceTheNoseBridgeAgain) {
  std::vector<float> out(3, -1.0f);
  Build68PointsFrom81(IndexedPoints(), &out);
  ASSERT_EQ(out.size(), 136u);
  struct Expected {
    int index;
    float x, y;
  };
  // The bridge weights add up to 0.9999, not 1: point 28 is 0.6666 * 36.5 + 0.3333 * 34 = 24.3309
  // + 11.3322 = 35.6631, where exact thirds would give 35.6667 and fail.
  const Expected expected[] = {
      {0, 65.0f, 130.0f},       // jaw, taken as it is
      {18, 22.5f, 45.0f},       // mean of points 22 and 23
      {37, 4.32f, 8.64f},       // 0.66 of point 5 and 0.34 of point 3
      {27, 36.5f, 73.0f},       // top of the bridge
      {28, 35.6631f, 71.3262f}, // 0.6666 top + 0.3333 tip
      {29, 34.82985f, 69.6597f},
      {30, 34.0f, 68.0f},       // nose tip
      {59, 0.34f * 46 + 0.66f * 58, 2 * (0.34f * 46 + 0.66f * 58)},
      {67, 56.0f, 112.0f},
  };
  for (const Expected& e : expected) {
    EXPECT_FLOAT_EQ(out[2 * e.index], e.x) << "point " << e.index;
    EXPECT_FLOAT_EQ(out[2 * e.index + 1], e.y) << "point " << e.index;
  }
}

// Places the seven pose points of a 68-point list; the others stay at 0.
std::vector<float> PosePoints(const float (&xy)[7][2]) {
  std::vector<float> landmarks(136, 0.0f);
  for (int j = 0; j < 7; ++j) {
    landmarks[2 * g_poseLandmarkIndices[j]] = xy[j][0];
    landmarks[2 * g_poseLandmarkIndices[j] + 1] = xy[j][1];
  }
  return landmarks;
}

TEST(HeadPose, RegressionOnSevenPointsGivesTheAngles) {
  // Mirror-symmetric about x = 50: 30 with 70, 45 with 55, 38 with 62.
  const float xy[7][2] = {{30, 40}, {45, 40}, {55, 40}, {70, 40}, {50, 60}, {38, 75}, {62, 75}};
  FaceTracker tracker;
  double pose[3] = {0, 0, 0};
  tracker.EstimateHeadPose(PosePoints(xy), pose);
  EXPECT_NEAR(pose[0], 12.4442, 1e-3);
  EXPECT_NEAR(pose[1], 0.8275, 1e-3);
  EXPECT_NEAR(pose[2], 0.3844, 1e-3);

  // Independent of the image's scale.
  float doubled[7][2];
  // Doubling from the origin also moves the centre line from x = 50 to 100, so position is covered
  // along with size.
  for (int j = 0; j < 7; ++j) doubled[j][0] = 2 * xy[j][0], doubled[j][1] = 2 * xy[j][1];
  double scaled[3] = {0, 0, 0};
  tracker.EstimateHeadPose(PosePoints(doubled), scaled);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(scaled[i], pose[i], 1e-4);
}

TEST(HeadPose, EmptyListKeepsThePoseAndAFlatFaceIsLevel) {
  FaceTracker tracker;
  // Non-zero start values tell an untouched pose from one overwritten with zeros.
  double pose[3] = {1.5, 2.5, 3.5};
  tracker.EstimateHeadPose({}, pose);
  EXPECT_EQ(pose[0], 1.5);
  EXPECT_EQ(pose[2], 3.5);

  // All seven share y = 40, leaving no vertical spread. The exact zeros must be written by this
  // call, as pose still holds non-zero values.
  const float flat[7][2] = {{30, 40}, {45, 40}, {55, 40}, {70, 40}, {50, 40}, {38, 40}, {62, 40}};
  tracker.EstimateHeadPose(PosePoints(flat), pose);
  EXPECT_EQ(pose[0], 0.0);
  EXPECT_EQ(pose[1], 0.0);
  EXPECT_EQ(pose[2], 0.0);
}

TEST(HeadPose, RowTimesMatrixGivesARowOfFloats) {
  const float row[3] = {1, 2, 3};
  const float matrix[6] = {1, 2, 3, 4, 5, 6};
  // Row by row the matrix is {1, 2}, {3, 4}, {5, 6}, giving 1*1 + 2*3 + 3*5 = 22 and 1*2 + 2*4 +
  // 3*6 = 28.
  ZemImgUtil::Mat a(1, 3, 4, row), b(3, 2, 4, matrix), result;
  MatMultiply(a, b, &result);
  EXPECT_EQ(result.rows, 1);
  EXPECT_EQ(result.cols, 2);
  EXPECT_EQ(result.type, 4);
  const float* r = reinterpret_cast<const float*>(result.data);
  EXPECT_EQ(r[0], 22.0f);
  EXPECT_EQ(r[1], 28.0f);
}

}  // namespace
