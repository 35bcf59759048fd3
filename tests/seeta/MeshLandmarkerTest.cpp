// The face-mesh landmarker: the network against TF.js's answer for one crop,
// the layout's left-right symmetry, turned faces and the face flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "gpuimg/PngLoader.h"
#include "seeta/FaceCrop.h"
#include "seeta/MeshLayout.h"
#include "seeta/SeetaFace.h"
#include "tests/seeta/FaceModels.h"
#include "tests/seeta/FacePhotos.h"

namespace {

using facephotos::Photo;

constexpr int kSide = seeta::kCropSize;

// The reference crop as the network's input: RGB / 255, rows top first.
std::vector<float> ReferenceInput(bool mirrored) {
  ZemImgUtil::Mat rgb;
  LoadPngToMat(&rgb, std::string(QMZ_FACEMESH_DATA) + "crop.png");
  std::vector<float> input(kSide * kSide * 3);
  if (rgb.data == nullptr || rgb.cols != kSide || rgb.rows != kSide || rgb.channels != 3) return {};
  for (int row = 0; row < kSide; ++row)
    for (int col = 0; col < kSide; ++col)
      for (int k = 0; k < 3; ++k) {
        const int from = mirrored ? kSide - 1 - col : col;
        input[(row * kSide + col) * 3 + k] = rgb.data[(row * kSide + from) * 3 + k] / 255.0f;
      }
  return input;
}

class SeetaMeshLandmarker : public ::testing::Test {
 protected:
  SeetaMeshLandmarker() : landmarker_(seeta::ModelSetting(facephotos::LandmarkerModelPath())) {}

  // The 81 layout points of the network's mesh for an input, in input pixels.
  std::vector<SeetaPointF> LayoutOf(const std::vector<float>& input, float* logit = nullptr) const {
    std::vector<float> mesh(3 * seeta::kMeshVertexCount);
    const float l = landmarker_.runNetwork(input.data(), mesh.data());
    if (logit) *logit = l;
    std::vector<SeetaPointF> vertices, layout(seeta::kLayoutPointCount);
    for (int k = 0; k < seeta::kMeshVertexCount; ++k) vertices.push_back({mesh[3 * k], mesh[3 * k + 1]});
    seeta::Form81FromMesh(vertices.data(), layout.data());
    return layout;
  }

  seeta::FaceLandmarker landmarker_;
};

// TF.js's mesh and face-flag logit for crop.png: every coordinate within
// 1e-3 pixel (a wrong input range or channel order moves the mesh by up to
// 3 pixels).
TEST_F(SeetaMeshLandmarker, NetworkGivesTheReferenceMeshForTheReferenceCrop) {
  const std::vector<float> input = ReferenceInput(false);
  ASSERT_FALSE(input.empty());
  std::ifstream reference(std::string(QMZ_FACEMESH_DATA) + "tfjs-output.txt");
  std::string key;
  double flag = 0, logit = 0;
  int vertices = 0, values = 0;
  reference >> key >> flag >> key >> logit >> key >> vertices >> values;
  ASSERT_EQ(vertices * values, 1404);
  std::vector<float> mesh(1404);
  const float got = landmarker_.runNetwork(input.data(), mesh.data());
  EXPECT_NEAR(got, logit, 1e-3);
  EXPECT_EQ(flag, 1.0);
  EXPECT_GT(got, 0.0f);  // the flag's probability above one half
  double worst = 0.0;
  for (int i = 0; i < 1404; ++i) {
    double expected = 0;
    reference >> expected;
    worst = std::max(worst, std::fabs(mesh[i] - expected));
  }
  ASSERT_TRUE(reference);
  EXPECT_LT(worst, 1e-3);
}

// The layout's mirror-image partner of each point: on the mirrored crop each
// point lands where its partner lies on the crop, mirrored, and nearer it
// than any other point does. A table entry whose vertices are not the
// partner's mirror images lands elsewhere.
TEST_F(SeetaMeshLandmarker, LayoutIsLeftRightSymmetric) {
  int partner[81];
  for (int k = 0; k < 81; ++k) partner[k] = k;
  const int pairs[][2] = {{0, 9},   {1, 11},  {2, 10},  {3, 12},  {4, 13},  {5, 16},  {6, 17},  {7, 14},
                          {8, 15},  {18, 27}, {19, 26}, {20, 28}, {21, 29}, {22, 32}, {23, 33}, {24, 30},
                          {25, 31}, {40, 41}, {42, 43}, {44, 45}, {46, 47}, {50, 51}, {52, 53}, {56, 57},
                          {58, 59}, {60, 61}, {62, 63}, {65, 73}, {66, 74}, {67, 75}, {68, 76}, {69, 77},
                          {70, 78}, {71, 79}, {72, 80}};
  for (const auto& p : pairs) {
    partner[p[0]] = p[1];
    partner[p[1]] = p[0];
  }
  const std::vector<SeetaPointF> upright = LayoutOf(ReferenceInput(false));
  std::vector<SeetaPointF> back = LayoutOf(ReferenceInput(true));
  for (SeetaPointF& p : back) p.x = kSide - p.x;
  // The network answers the mirrored face a little shifted: compare shapes.
  SeetaPointF shift{0.0, 0.0};
  for (int k = 0; k < 81; ++k) {
    shift.x += (upright[k].x - back[partner[k]].x) / 81;
    shift.y += (upright[k].y - back[partner[k]].y) / 81;
  }
  for (int k = 0; k < 81; ++k) {
    auto distance = [&](int j) { return std::hypot(upright[k].x - back[j].x - shift.x, upright[k].y - back[j].y - shift.y); };
    // The network's own asymmetry reaches 3.6 pixels on the jaw of this crop.
    EXPECT_LT(distance(partner[k]), 5.0) << "point " << k;
    for (int j = 0; j < 81; ++j) {
      const bool sameSpot = std::hypot(back[j].x - back[partner[k]].x, back[j].y - back[partner[k]].y) < 1e-9;
      if (!sameSpot) {
        EXPECT_LT(distance(partner[k]), distance(j)) << "point " << k << " is nearer the mirror of " << j;
      }
    }
  }
}

// Faces whose eyes lie level in the crop, whatever the turn of the face.
double Iod(const std::vector<SeetaPointF>& L) { return std::hypot(L[11].x - L[1].x, L[11].y - L[1].y); }

std::vector<SeetaPointF> MarkFirstFace(const seeta::FaceDetector& constDetector,
                                       const seeta::FaceLandmarker& landmarker, const Photo& photo) {
  auto& detector = const_cast<seeta::FaceDetector&>(constDetector);
  const SeetaFaceInfoArray faces = detector.detect(photo.View());
  if (faces.size < 1) return {};
  std::vector<SeetaPointF> points(81);
  if (!landmarker.mark(photo.View(), faces.data[0], points.data())) return {};
  return points;
}

// A face turned in the image by 30 degrees either way gives the upright
// face's points turned with it (median within 3 % of the eye distance).
TEST_F(SeetaMeshLandmarker, TurnedFaceGivesTheUprightPointsTurned) {
  seeta::FaceDetector detector(seeta::ModelSetting(facephotos::DetectorModelPath()));
  const Photo photo = facephotos::LoadBgr("astronaut.png");
  const int canvas = 544;
  const std::vector<SeetaPointF> upright = MarkFirstFace(detector, landmarker_, facephotos::Turn(photo, 0, canvas, canvas));
  ASSERT_EQ(upright.size(), 81u);
  for (double degrees : {-30.0, 30.0}) {
    const Photo turned = facephotos::Turn(photo, degrees, canvas, canvas);
    const std::vector<SeetaPointF> points = MarkFirstFace(detector, landmarker_, turned);
    ASSERT_EQ(points.size(), 81u) << degrees;
    std::vector<double> errors;
    for (int k = 0; k < 81; ++k) {
      const SeetaPointF expected = facephotos::TurnPoint(Photo{canvas, canvas, 3, {}}, degrees, canvas, canvas, upright[k]);
      errors.push_back(std::hypot(points[k].x - expected.x, points[k].y - expected.y) / Iod(upright));
    }
    std::nth_element(errors.begin(), errors.begin() + 40, errors.end());
    EXPECT_LT(errors[40], 0.03) << degrees << " degrees";
  }
}

// Crops of photos without faces are not taken for faces, crops of faces are.
TEST_F(SeetaMeshLandmarker, FaceFlagTellsFacesFromOtherBoxes) {
  std::vector<SeetaPointF> points(81);
  for (const char* name : {"coffee.png", "chelsea.png"}) {
    const Photo photo = facephotos::LoadBgr(name);
    for (const SeetaRect& box : {SeetaRect{40, 40, 120, 120}, SeetaRect{200, 100, 80, 80}, SeetaRect{0, 0, 300, 300}}) {
      const SeetaFaceInfo face{box, 1.0f, {{0, 0}, {0, 0}}};
      EXPECT_FALSE(landmarker_.mark(photo.View(), face, points.data())) << name << " at " << box.x << ", " << box.y;
    }
  }
  seeta::FaceDetector detector(seeta::ModelSetting(facephotos::DetectorModelPath()));
  for (const char* name : {"astronaut.png", "hopper.png", "group.png"}) {
    const Photo photo = facephotos::LoadBgr(name);
    const SeetaFaceInfoArray faces = detector.detect(photo.View());
    for (int i = 0; i < faces.size; ++i) EXPECT_TRUE(landmarker_.mark(photo.View(), faces.data[i], points.data())) << name;
  }
}

// The crop's corners and centre land where its rule puts them.
TEST(SeetaFaceCrop, MapsCropPixelsOntoTheTurnedSquare) {
  const seeta::FaceCrop crop{100.0, 50.0, 96.0, M_PI / 2};  // half size, a quarter turn
  const SeetaPointF centre = seeta::FromCrop(crop, 96, 96), corner = seeta::FromCrop(crop, 0, 0);
  EXPECT_NEAR(centre.x, 100.0, 1e-9);
  EXPECT_NEAR(centre.y, 50.0, 1e-9);
  EXPECT_NEAR(corner.x, 148.0, 1e-9);  // the crop's top-left lands top-right
  EXPECT_NEAR(corner.y, 2.0, 1e-9);
}

}  // namespace
