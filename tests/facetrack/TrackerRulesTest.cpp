// The tracker's own rules, without a detector: reduction sizes, overlap,
// smoothing, scaling to whole pixels and the turn of y to count from the
// bottom of the frame.
#include <gtest/gtest.h>

#include <vector>

#include "facetrack/DetectAndAlignFaces.h"
#include "facetrack/FaceTracker.h"
#include "sdk/SdkGlobals.h"

namespace {

struct ReductionCase {
  int cols, rows;
  float factor;
  int detectCols, detectRows;
};

TEST(FaceTrackerRules, ReducesUntilLongerSideIs320OrShorterSideIs240) {
  const ReductionCase cases[] = {
      {640, 480, 2.0f, 320, 240},     {800, 600, 2.5f, 320, 240},      {1024, 768, 3.2f, 320, 240},
      {1280, 720, 3.0f, 426, 240},    {1920, 1080, 4.5f, 426, 240},    {720, 1280, 3.0f, 240, 426},
      {1000, 1000, 3.125f, 320, 320}, {352, 288, 1.1f, 320, 261},      {320, 240, 1.0f, 320, 240},
      {300, 200, 1.0f, 300, 200},     {640, 200, 1.0f, 640, 200},      {1920, 240, 1.0f, 1920, 240},
      {160, 120, 1.0f, 160, 120},
  };
  for (const ReductionCase& c : cases) {
    // Rows go in first, while the case table lists columns first. Swapped arguments would still
    // give the same factor; the cols and rows checks are what catch them.
    const DetectionReduction r = DetectionReductionFor(c.rows, c.cols);
    EXPECT_FLOAT_EQ(r.factor, c.factor) << c.cols << "x" << c.rows;
    EXPECT_EQ(r.cols, c.detectCols) << c.cols << "x" << c.rows;
    EXPECT_EQ(r.rows, c.detectRows) << c.cols << "x" << c.rows;
  }
}

struct OverlapCase {
  FaceRect a, b;
  float iou;
};

// A box covers the pixels x to x + width - 1. At x = 9 the second box shares the first one's last
// column, 10 pixels out of a union of 100 + 100 - 10 = 190; at x = 10 nothing is shared.
TEST(FaceTrackerRules, OverlapCountsRightAndBottomEdgesInclusive) {
  const OverlapCase cases[] = {
      {{0, 0, 100, 100}, {0, 0, 100, 50}, 0.5f},           // half: not a match (strictly above 0.5)
      {{0, 0, 10, 10}, {10, 0, 10, 10}, 0.0f},             // touching only
      {{0, 0, 10, 10}, {9, 0, 10, 10}, 10.0f / 190.0f},    // one shared column
      {{5, 5, 20, 20}, {5, 5, 20, 20}, 1.0f},              // identical
      {{0, 0, 10, 10}, {50, 50, 10, 10}, 0.0f},            // apart
  };
  for (const OverlapCase& c : cases) {
    EXPECT_FLOAT_EQ(c.a.IoU(c.b), c.iou);
    EXPECT_FLOAT_EQ(c.b.IoU(c.a), c.iou);
  }
}

// Each point is judged by d2, its squared distance from the previous one: up to 9 the old point
// stays, up to 25 the two are averaged, beyond that the new point is taken as it is. Both limits
// belong to the calmer side, as the cases at exactly 9 and 25 show.
TEST(FaceTrackerRules, SmoothingHoldsWithin3PixelsAndHalvesWithin5) {
  struct Case {
    SeetaPointF current, expected;
  };
  const Case cases[] = {
      {{102, 102}, {100, 100}},      // d2 = 8
      {{103, 100}, {100, 100}},      // d2 = 9 exactly
      {{103, 103}, {101.5, 101.5}},  // d2 = 18
      {{104, 103}, {102, 101.5}},    // d2 = 25 exactly
      {{104, 104}, {104, 104}},      // d2 = 32
  };
  for (const Case& c : cases) {
    const std::vector<SeetaPointF> previous(81, SeetaPointF{100, 100});
    std::vector<SeetaPointF> current(81, c.current);
    SmoothLandmarks(previous, current);
    EXPECT_DOUBLE_EQ(current[40].x, c.expected.x) << c.current.x << "," << c.current.y;
    EXPECT_DOUBLE_EQ(current[40].y, c.expected.y) << c.current.x << "," << c.current.y;
  }
}

// Sets point 0 and leaves the rest at the origin. ScaleBy has not run on the returned track, so it
// counts as unmarked until a test calls it.
FaceTrack TrackWithPoint(float x, float y, FaceRect rect) {
  FaceTrack t;
  t.landmarks68.assign(2 * 68, 0.0f);
  t.landmarks81.assign(2 * 81, 0.0f);
  t.landmarks68[0] = t.landmarks81[0] = x;
  t.landmarks68[1] = t.landmarks81[1] = y;
  t.rect = rect;
  return t;
}

TEST(FaceTrackerRules, ScalingTruncatesToWholePixelsAndKeepsUnscaledCopies) {
  FaceTrack t = TrackWithPoint(10.6f, 20.4f, {33, 21, 61, 61});
  // 10.6 * 2 = 21.2 becomes 21 and 20.4 * 2 = 40.8 becomes 40: the fraction is cut, not rounded.
  t.ScaleBy(2.0f);
  EXPECT_EQ(t.landmarks68[0], 21.0f);
  EXPECT_EQ(t.landmarks68[1], 40.0f);
  EXPECT_EQ(t.landmarks81[0], 21.0f);
  EXPECT_EQ(t.unscaledLandmarks68[0], 10.6f);
  EXPECT_EQ(t.rect.x, 66);
  EXPECT_EQ(t.rect.width, 122);
  EXPECT_EQ(t.unscaledRect.x, 33);
  EXPECT_TRUE(t.WasMarked());

  // A scale of 1 must leave the fractions in place, so the truncation does not apply here.
  FaceTrack kept = TrackWithPoint(10.6f, 20.4f, {33, 21, 61, 61});
  kept.ScaleBy(1.0f);
  EXPECT_EQ(kept.landmarks68[0], 10.6f);
  EXPECT_EQ(kept.landmarks81[1], 20.4f);
}

struct PublishCase {
  float scale;       // tracker output scale applied to the track
  int imageRows;     // rows of the image handed to detection
  float frameScale;  // the road's scale for that image
  FaceRect detected;
  float x, y;
  FaceRect published;
  float publishedX, publishedY;
};

// Y counts from the frame's bottom: H - (int)y, the top row giving H.
TEST(FaceTrackerRules, PublishedResultsCountYFromTheFrameBottom) {
  const PublishCase cases[] = {
      {2.0f, 480, 1.0f, {100, 50, 60, 60}, 10.6f, 20.4f, {200, 380, 120, 120}, 21.0f, 440.0f},
      {1.0f, 240, 1.0f, {100, 50, 60, 60}, 10.6f, 20.4f, {100, 190, 60, 60}, 10.6f, 220.0f},
      {4.0f, 240, 4.0f, {10, 20, 30, 30}, 10.6f, 0.0f, {40, 880, 120, 120}, 42.0f, 960.0f},
  };
  for (const PublishCase& c : cases) {
    FaceTrackList tracks;
    tracks.push_back(std::make_unique<FaceTrack>(TrackWithPoint(c.x, c.y, c.detected)));
    tracks.back()->pose[1] = 12.5;
    tracks.back()->ScaleBy(c.scale);
    FaceValueLists l68, l81, poses;
    std::vector<FaceRect> rects;
    // The height counted from is that of the full frame: 240 rows at a road scale of 4 give 960,
    // so a top edge at 20 * 4 = 80 is published as 880. The published y is the flipped top edge,
    // with the rectangle's height not taken off.
    AppendFaceResults(tracks, static_cast<int>(static_cast<float>(c.imageRows) * c.frameScale), &l68, &l81, &poses,
                      &rects);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].x, c.published.x);
    EXPECT_EQ(rects[0].y, c.published.y);
    EXPECT_EQ(rects[0].width, c.published.width);
    EXPECT_EQ(rects[0].height, c.published.height);
    EXPECT_EQ(l68[0][0], c.publishedX);
    EXPECT_EQ(l68[0][1], c.publishedY);
    EXPECT_EQ(l81[0][1], c.publishedY);
    EXPECT_EQ(poses[0], (std::vector<float>{0.0f, 12.5f, 0.0f}));
  }
}

TEST(FaceTrackerRules, FacesWithoutTheirOwnLandmarksAreNotPublished) {
  FaceTrackList tracks;
  tracks.push_back(std::make_unique<FaceTrack>(TrackWithPoint(5, 5, {0, 0, 40, 50})));  // inherited, unmarked
  tracks.push_back(std::make_unique<FaceTrack>(TrackWithPoint(7, 9, {50, 0, 40, 40})));
  // Scaling by 1 changes no coordinate but marks the track, which is what gets this face
  // published.
  tracks.back()->ScaleBy(1.0f);
  FaceValueLists l68, l81, poses;
  std::vector<FaceRect> rects;
  AppendFaceResults(tracks, 240, &l68, &l81, &poses, &rects);
  // All four lists must skip the same face, or one index would no longer mean one face across
  // them.
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].x, 50);
  EXPECT_EQ(l68.size(), 1u);
  EXPECT_EQ(l81.size(), 1u);
  EXPECT_EQ(poses.size(), 1u);
}

TEST(FaceTrackerRules, TrackingBeforeTheModelsAreLoadedFindsNoFaces) {
  std::vector<unsigned char> rgb(64 * 48 * 3, 128);
  ZemImgUtil::Mat frame(48, 64, 2, rgb.data());
  // A leftover track is planted to show that the call drops old tracks even when it returns false.
  g_faceTracks.push_back(std::make_unique<FaceTrack>());
  FaceValueLists l68, l81, poses;
  std::vector<FaceRect> rects;
  EXPECT_FALSE(DetectAndAlignFaces(&frame, &l68, &l81, &poses, &rects, 1.0f));
  EXPECT_TRUE(g_faceTracks.empty());
  EXPECT_TRUE(rects.empty());
  EXPECT_TRUE(l68.empty());
}

}  // namespace
