// The 68-point set built from the landmarker's 81 points gives back the shape
// model's own 68 points: exactly where the tables copy or interpolate what the
// 81 points were formed from, within a hundredth of the face's width where
// they are estimated.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "facetrack/LandmarkSets.h"
#include "seeta/SeetaFace.h"
#include "tests/facetrack/FaceTestSupport.h"

namespace {

// Rows the tables cannot give back exactly: the nose-bridge step, the inner
// mouth corners (the tables take the outer ones) and the outer lip points
// solved in the least-squares sense.
const std::set<int> kEstimatedRows = {49, 50, 52, 53, 55, 56, 58, 59};
const std::set<int> kReplacedRows = {28, 29, 60, 64};

class LandmarkRoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(LandmarkRoundTrip, SixtyEightPointsComeBackFromTheEightyOne) {
  const std::string root = QMZ_DEMO_ROOT "/";
  seeta::FaceDetector detector(seeta::ModelSetting(root + "com.qmz.facedet.model.dnn.bin"));
  seeta::FaceLandmarker landmarker(seeta::ModelSetting(root + "com.qmz.landmark.model.68-81-97.bin"));
  ZemImgUtil::Mat bgr;
  facetest::LoadPhoto(std::string(QMZ_FACES_DIR "/") + GetParam(), &bgr);
  bgr.SwapRB();
  const SeetaImageData image{bgr.cols, bgr.rows, 3, bgr.data};
  const SeetaFaceInfoArray faces = detector.detect(image);
  ASSERT_GE(faces.size, 1);

  for (int f = 0; f < faces.size; ++f) {
    SCOPED_TRACE(testing::Message() << "face " << f);
    std::vector<SeetaPointF> model(68), raw(landmarker.number());
    ASSERT_EQ(raw.size(), 81u);
    landmarker.mark68(image, faces.data[f].pos, model.data());
    landmarker.mark(image, faces.data[f].pos, raw.data());
    std::vector<float> derived;
    Build68PointsFrom81(raw, &derived);
    ASSERT_EQ(derived.size(), 136u);
    for (int i = 0; i < 68; ++i) {
      const double dx = derived[2 * i] - model[i].x, dy = derived[2 * i + 1] - model[i].y;
      if (kReplacedRows.count(i)) continue;
      const double tolerance = kEstimatedRows.count(i) ? 0.01 * faces.data[f].pos.width : 1e-3;
      EXPECT_LE(std::hypot(dx, dy), tolerance) << "row " << i;
    }
    // The replaced rows: the outer mouth corners, the bridge on its line.
    EXPECT_NEAR(derived[2 * 60], model[48].x, 1e-3);
    EXPECT_NEAR(derived[2 * 64 + 1], model[54].y, 1e-3);
    EXPECT_NEAR(derived[2 * 28], 0.6666 * derived[2 * 27] + 0.3333 * derived[2 * 30], 1e-3);
  }
}

INSTANTIATE_TEST_SUITE_P(Photos, LandmarkRoundTrip, ::testing::Values("astronaut.png", "hopper.png", "group.png"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
