#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "seeta/SeetaFace.h"
#include "tests/seeta/FaceModels.h"
#include "tests/seeta/FacePhotos.h"

namespace {

using facephotos::Photo;

// Both models, loaded once per case.
class SeetaLandmarker : public ::testing::Test {
 protected:
  SeetaLandmarker()
      : detector_(seeta::ModelSetting(facephotos::DetectorModelPath())),
        landmarker_(seeta::ModelSetting(facephotos::LandmarkerModelPath())) {}

  std::vector<SeetaRect> Boxes(const Photo& photo) {
    const SeetaFaceInfoArray found = detector_.detect(photo.View());
    std::vector<SeetaRect> boxes;
    for (int i = 0; i < found.size; ++i) boxes.push_back(found.data[i].pos);
    return boxes;
  }

  std::vector<SeetaPointF> Mark(const Photo& photo, const SeetaRect& box) const {
    std::vector<SeetaPointF> points(landmarker_.number());
    landmarker_.mark(photo.View(), box, points.data());
    return points;
  }

  seeta::FaceDetector detector_;
  seeta::FaceLandmarker landmarker_;
};

bool Inside(const SeetaPointF& p, const SeetaRect& box) {
  return p.x >= box.x && p.x < box.x + box.width && p.y >= box.y && p.y < box.y + box.height;
}

// On every face of the photos: eyes inside the box in left-right order, brows above the eyes, the nose
// tip between the eyes and the mouth, the chin lowest.
TEST_F(SeetaLandmarker, MarksEightyOnePlausiblePointsOnEveryFace) {
  EXPECT_EQ(landmarker_.number(), 81);
  int faces = 0;
  for (const char* name : {"astronaut.png", "hopper.png", "group.png"}) {
    const Photo photo = facephotos::LoadBgr(name);
    for (const SeetaRect& box : Boxes(photo)) {
      ++faces;
      const std::vector<SeetaPointF> L = Mark(photo, box);
      const SeetaPointF eye1 = L[0], eye2 = L[9], noseTip = L[34], upperLip = L[48],
                        lowerLip = L[55], chin = L[64];
      EXPECT_TRUE(Inside(eye1, box) && Inside(eye2, box)) << name;
      EXPECT_LT(eye1.x, eye2.x) << name;
      for (int brow : {18, 22, 20, 24, 19}) EXPECT_LT(L[brow].y, eye1.y) << name << " " << brow;
      for (int brow : {26, 30, 28, 32, 27}) EXPECT_LT(L[brow].y, eye2.y) << name << " " << brow;
      EXPECT_GT(noseTip.y, std::max(eye1.y, eye2.y)) << name;
      EXPECT_GT(noseTip.x, eye1.x) << name;
      EXPECT_LT(noseTip.x, eye2.x) << name;
      EXPECT_GT(upperLip.y, noseTip.y) << name;
      EXPECT_GT(lowerLip.y, upperLip.y) << name;
      EXPECT_GT(chin.y, lowerLip.y) << name;
    }
  }
  EXPECT_EQ(faces, 5);
}

// BGRA copies give the same points as BGR, grey copies nearly the same (the
// network sees colour); an unusable image gives zeros, never a read outside
// the bytes.
TEST_F(SeetaLandmarker, TakesBgrBgraAndGreyAlikeAndZeroesUnusableImages) {
  const Photo bgr = facephotos::LoadBgr("astronaut.png");
  const std::vector<SeetaRect> boxes = Boxes(bgr);
  ASSERT_EQ(boxes.size(), 1u);
  const std::vector<SeetaPointF> expected = Mark(bgr, boxes[0]);
  for (int channels : {4, 1}) {
    const std::vector<SeetaPointF> points = Mark(facephotos::WithChannels(bgr, channels), boxes[0]);
    const double tolerance = channels == 4 ? 0.0 : 0.03 * boxes[0].width;
    for (int k = 0; k < 81; ++k) {
      EXPECT_LE(std::fabs(points[k].x - expected[k].x), tolerance) << channels << " channels, point " << k;
      EXPECT_LE(std::fabs(points[k].y - expected[k].y), tolerance) << channels << " channels, point " << k;
    }
  }
  std::vector<SeetaPointF> points(81, SeetaPointF{7.0, 7.0});
  landmarker_.mark({384, 384, 3, nullptr}, boxes[0], points.data());
  for (const SeetaPointF& p : points) {
    EXPECT_EQ(p.x, 0.0);
    EXPECT_EQ(p.y, 0.0);
  }
}

}  // namespace
