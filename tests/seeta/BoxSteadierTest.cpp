/*
 * Feeds hand-made face boxes to BoxSteadier and checks the positions it leaves in them. Steady
 * changes the list in place and remembers the result for the next call, so the tests call it at
 * least twice on one object: first to set the reference, then to see a new box held, averaged or
 * followed. BoxOverlap, the measure behind these bands, is tested on its own first.
 */
#include "seeta/BoxSteadier.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using seeta::BoxSteadier;

std::vector<SeetaFaceInfo> Faces(const std::vector<SeetaRect>& boxes) {
  std::vector<SeetaFaceInfo> faces;
  for (const SeetaRect& box : boxes) faces.push_back({box, 1.0f, {{0.0, 0.0}, {0.0, 0.0}}});
  return faces;
}

void ExpectBox(const SeetaRect& actual, const SeetaRect& expected, const char* what) {
  EXPECT_EQ(actual.x, expected.x) << what;
  EXPECT_EQ(actual.y, expected.y) << what;
  EXPECT_EQ(actual.width, expected.width) << what;
  EXPECT_EQ(actual.height, expected.height) << what;
}

TEST(SeetaBoxOverlap, AreaOfIntersectionOverUnion) {
  struct Case {
    SeetaRect a, b;
    double overlap;
  };
  // Shifted by 5, two 10 x 10 boxes share 5 * 10 = 50 of 100 + 100 - 50 = 150 pixels. Two empty
  // boxes have a union of 0 and must give 0, not the result of 0 / 0.
  const Case cases[] = {
      {{0, 0, 10, 10}, {0, 0, 10, 10}, 1.0},
      {{0, 0, 10, 10}, {10, 0, 10, 10}, 0.0},      // touching edges share no pixel
      {{0, 0, 10, 10}, {5, 0, 10, 10}, 50.0 / 150.0},
      {{0, 0, 10, 10}, {0, 0, 10, 5}, 0.5},
      {{0, 0, 0, 0}, {0, 0, 0, 0}, 0.0},            // empty boxes
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(seeta::BoxOverlap(c.a, c.b), c.overlap);
}

// A 60-pixel box against the previous one at each overlap band.
TEST(SeetaBoxSteadier, HoldsAveragesOrFollowsByOverlap) {
  const SeetaRect before{100, 100, 60, 60};
  struct Case {
    const char* what;
    SeetaRect now;
    SeetaRect steadied;
  };
  // The 12 px shift shares 48 * 60 = 2880 of 4320 pixels, 0.67, so x becomes (100 + 112) / 2 =
  // 106. The larger box is averaged in size too: (60 + 72) / 2 = 66.
  const Case cases[] = {
      {"same box", {100, 100, 60, 60}, {100, 100, 60, 60}},
      {"3 px shift, overlap 0.90: held", {103, 100, 60, 60}, {100, 100, 60, 60}},
      {"a sixth larger, overlap 0.69: halfway", {94, 94, 72, 72}, {97, 97, 66, 66}},
      {"12 px shift, overlap 0.67: halfway", {112, 100, 60, 60}, {106, 100, 60, 60}},
      {"20 px shift, overlap 0.50: followed", {120, 100, 60, 60}, {120, 100, 60, 60}},
  };
  for (const Case& c : cases) {
    BoxSteadier steadier;
    std::vector<SeetaFaceInfo> first = Faces({before});
    steadier.Steady(320, 240, first);
    ExpectBox(first[0].pos, before, "first detection unchanged");
    std::vector<SeetaFaceInfo> second = Faces({c.now});
    steadier.Steady(320, 240, second);
    ExpectBox(second[0].pos, c.steadied, c.what);
  }
}

// The held box is what the next detection is compared with, so a face that
// creeps stays put until it has moved clearly.
TEST(SeetaBoxSteadier, CreepingFaceStaysUntilItHasMoved) {
  BoxSteadier steadier;
  int heldAt = 100;
  // If the raw box were remembered instead, each step would be a shift of one pixel, overlap 59 /
  // 61, and the output would creep along behind the face.
  for (int x = 100; x <= 110; ++x) {
    std::vector<SeetaFaceInfo> faces = Faces({{x, 100, 60, 60}});
    steadier.Steady(320, 240, faces);
    // At 104 the overlap with the box held at 100 is 56 / 64 = 0.875, still held. The exact step
    // that lets go is left open, but it must come by 110, where the overlap is down to 50 / 70 =
    // 0.71.
    if (x <= 104) {
      EXPECT_EQ(faces[0].pos.x, 100) << "at x " << x;
    }
    heldAt = faces[0].pos.x;
  }
  EXPECT_GT(heldAt, 100);
}

TEST(SeetaBoxSteadier, EachFaceSteadiesAgainstItsOwnPreviousBox) {
  BoxSteadier steadier;
  std::vector<SeetaFaceInfo> first = Faces({{10, 10, 50, 50}, {200, 20, 80, 80}});
  steadier.Steady(320, 240, first);
  // The order is swapped, so pairing by index would compare boxes that do not overlap at all and
  // leave both as detected.
  std::vector<SeetaFaceInfo> second = Faces({{202, 21, 80, 80}, {11, 10, 50, 50}});
  steadier.Steady(320, 240, second);
  ExpectBox(second[0].pos, {200, 20, 80, 80}, "second face, listed first now");
  ExpectBox(second[1].pos, {10, 10, 50, 50}, "first face");
}

TEST(SeetaBoxSteadier, ForgetsOnResetOnANewImageSizeAndAfterNoFace) {
  const SeetaRect before{100, 100, 60, 60};
  // The 3 px shift that is held in the bands test, so getting it back unchanged shows that the
  // earlier box was forgotten.
  const SeetaRect now{103, 100, 60, 60};
  struct Case {
    const char* what;
    bool reset;
    int width;
    bool emptyBetween;
  };
  const Case cases[] = {{"reset", true, 320, false},
                        {"other image size", false, 426, false},
                        {"a detection without faces between", false, 320, true}};
  for (const Case& c : cases) {
    BoxSteadier steadier;
    std::vector<SeetaFaceInfo> first = Faces({before});
    steadier.Steady(320, 240, first);
    if (c.reset) steadier.Reset();
    if (c.emptyBetween) {
      std::vector<SeetaFaceInfo> none;
      steadier.Steady(320, 240, none);
    }
    std::vector<SeetaFaceInfo> second = Faces({now});
    steadier.Steady(c.width, 240, second);
    ExpectBox(second[0].pos, now, c.what);
  }
}

}  // namespace
