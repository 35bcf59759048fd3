// Faces of real photographs through the detection driver and the frame road:
// counts, squares, landmark plausibility, y from the bottom, whole pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "facetrack/DetectAndAlignFaces.h"
#include "sdk/QMZARSDK.h"
#include "sdk/SdkGlobals.h"
#include "seeta/SeetaFace.h"
#include "tests/facetrack/FaceTestSupport.h"
#include "tests/support/GLTestSupport.h"

namespace {

struct Point {
  float x, y;
};

Point At(const std::vector<float>& points, int i) { return {points[2 * i], points[2 * i + 1]}; }

float MeanX(const std::vector<float>& points, int first, int last) {
  float sum = 0;
  for (int i = first; i <= last; ++i) sum += points[2 * i];
  return sum / static_cast<float>(last - first + 1);
}

float MeanY(const std::vector<float>& points, int first, int last) {
  float sum = 0;
  for (int i = first; i <= last; ++i) sum += points[2 * i + 1];
  return sum / static_cast<float>(last - first + 1);
}

// A face's 68 points against its rectangle, both in frame pixels with y from
// the bottom: the rectangle spans y from rect.y - height up to rect.y.
void ExpectPlausibleFace(const std::vector<float>& p, const FaceRect& rect) {
  ASSERT_EQ(p.size(), 136u);
  EXPECT_EQ(rect.width, rect.height);  // a square of the detected width
  for (int i = 36; i <= 47; ++i) {
    const Point e = At(p, i);
    EXPECT_GE(e.x, rect.x) << "eye point " << i;
    EXPECT_LE(e.x, rect.x + rect.width) << "eye point " << i;
    EXPECT_LE(e.y, rect.y) << "eye point " << i;
    EXPECT_GE(e.y, rect.y - rect.height) << "eye point " << i;
  }
  // Left to right in the picture: the first eye's corners, then the second's.
  EXPECT_LT(At(p, 36).x, At(p, 39).x);
  EXPECT_LT(At(p, 39).x, At(p, 42).x);
  EXPECT_LT(At(p, 42).x, At(p, 45).x);
  EXPECT_LT(At(p, 0).x, At(p, 16).x);
  // Y counts up: brows above the eyes, the mouth below the nose, the chin lowest.
  EXPECT_GT(MeanY(p, 17, 21), MeanY(p, 36, 41));
  EXPECT_GT(MeanY(p, 22, 26), MeanY(p, 42, 47));
  EXPECT_LT(MeanY(p, 48, 67), At(p, 30).y);
  EXPECT_LT(At(p, 8).y, MeanY(p, 48, 59));
}

struct PhotoCase {
  const char* file;
  size_t faces;
};

void PrintTo(const PhotoCase& c, std::ostream* out) { *out << c.file << ", " << c.faces << " faces"; }

class RealFaces : public ::testing::TestWithParam<PhotoCase> {
 protected:
  void SetUp() override { facetest::LoadModels(); }
};

TEST_P(RealFaces, DetectsTheFacesOfThePhotograph) {
  ZemImgUtil::Mat photo;
  facetest::LoadPhoto(std::string(QMZ_FACES_DIR "/") + GetParam().file, &photo);
  FaceValueLists l68, l81, poses;
  std::vector<FaceRect> rects;
  const bool found = DetectAndAlignFaces(&photo, &l68, &l81, &poses, &rects, 1.0f);
  EXPECT_EQ(found, GetParam().faces > 0);
  ASSERT_EQ(rects.size(), GetParam().faces);
  ASSERT_EQ(l68.size(), rects.size());
  ASSERT_EQ(l81.size(), rects.size());
  ASSERT_EQ(poses.size(), rects.size());
  for (size_t i = 0; i < rects.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "face " << i);
    ExpectPlausibleFace(l68[i], rects[i]);
    EXPECT_EQ(l81[i].size(), 162u);
    EXPECT_EQ(poses[i].size(), 3u);
    // Frontal faces: no angle near a quarter turn.
    for (float angle : poses[i]) EXPECT_LT(std::abs(angle), 45.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Photos, RealFaces,
                         ::testing::Values(PhotoCase{"astronaut.png", 1}, PhotoCase{"hopper.png", 1},
                                           PhotoCase{"group.png", 3}, PhotoCase{"chelsea.png", 0},
                                           PhotoCase{"coffee.png", 0}),
                         [](const testing::TestParamInfo<PhotoCase>& info) {
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

// The tracker's history across detections of one photo, as its printouts
// and tracks show it.
class TrackerHistory : public ::testing::Test {
 protected:
  void SetUp() override {
    facetest::LoadModels();
    facetest::LoadPhoto(QMZ_FACES_DIR "/hopper.png", &face_);
    // The same photo moved 2 pixels to the right (the left columns repeated).
    moved_.Create(face_.rows, face_.cols, 2, face_.data);
    for (int y = 0; y < face_.rows; ++y) {
      unsigned char* row = moved_.data + static_cast<size_t>(y) * face_.cols * 3;
      std::copy_backward(row, row + (face_.cols - 2) * 3, row + face_.cols * 3);
    }
    const std::vector<unsigned char> grey(static_cast<size_t>(face_.rows) * face_.cols * 3, 128);
    noFace_.Create(face_.rows, face_.cols, 2, grey.data());
  }

  std::string Track(const ZemImgUtil::Mat& frame) {
    return testgl::CaptureStdout([&] { g_faceTracker.Track(&frame, &g_faceTracks, 1.0f); });
  }

  ZemImgUtil::Mat face_, moved_, noFace_;
};

TEST_F(TrackerHistory, MatchesTheFaceOfThePreviousDetectionAndHoldsItsPoints) {
  EXPECT_EQ(Track(face_), "222 size= 0\n111 size= 1\n");
  ASSERT_EQ(g_faceTracks.size(), 1u);
  EXPECT_TRUE(g_faceTracks[0]->isNew);
  const std::vector<SeetaPointF> first = g_faceTracks[0]->rawPoints;

  EXPECT_EQ(Track(moved_), "222 size= 1\nsize= 81\n111 size= 1\n");
  ASSERT_EQ(g_faceTracks.size(), 1u);
  EXPECT_FALSE(g_faceTracks[0]->isNew);
  // Moved by 2 frame pixels, 1.4 of the detection image: most points stay
  // within the 3 pixels that hold a point where it was.
  int held = 0;
  for (size_t i = 0; i < first.size(); ++i)
    held += g_faceTracks[0]->rawPoints[i].x == first[i].x && g_faceTracks[0]->rawPoints[i].y == first[i].y;
  EXPECT_GE(held, 54);
  EXPECT_EQ(g_faceTracker.history.size(), 1u);
}

// The frame turned by degrees (clockwise on screen) about its centre, grey
// where the turned photo does not reach; nearest pixels.
void Turn(const ZemImgUtil::Mat& frame, double degrees, ZemImgUtil::Mat* turned) {
  ZemImgUtil::Mat& out = *turned;
  out.Create(frame.rows, frame.cols, 2);
  const double a = -degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
  const double cx = 0.5 * (frame.cols - 1), cy = 0.5 * (frame.rows - 1);
  for (int y = 0; y < frame.rows; ++y)
    for (int x = 0; x < frame.cols; ++x) {
      const long u = std::lround(cx + c * (x - cx) - s * (y - cy)), v = std::lround(cy + s * (x - cx) + c * (y - cy));
      const bool inside = u >= 0 && v >= 0 && u < frame.cols && v < frame.rows;
      for (int k = 0; k < 3; ++k)
        out.data[(static_cast<size_t>(y) * frame.cols + x) * 3 + k] =
            inside ? frame.data[(static_cast<size_t>(v) * frame.cols + u) * 3 + k] : 128;
    }
}

// Angle in degrees of the line between the eye centres of a 68-point list.
double EyeLineDegrees(const std::vector<float>& p) {
  const double dx = (MeanX(p, 42, 47) - MeanX(p, 36, 41)), dy = (MeanY(p, 42, 47) - MeanY(p, 36, 41));
  return std::atan2(dy, dx) * 180.0 / M_PI;
}

// A face turning frame by frame is followed from its previous mesh: the same
// track, its eye line turned with it in every frame.
TEST_F(TrackerHistory, FollowsAFaceTurningFrameByFrame) {
  Track(face_);
  ASSERT_EQ(g_faceTracks.size(), 1u);
  const double upright = EyeLineDegrees(g_faceTracks[0]->unscaledLandmarks68);
  for (double degrees = 6.0; degrees <= 30.0; degrees += 6.0) {
    ZemImgUtil::Mat turned;
    Turn(face_, degrees, &turned);
    Track(turned);
    ASSERT_EQ(g_faceTracks.size(), 1u) << degrees;
    EXPECT_FALSE(g_faceTracks[0]->isNew) << degrees;
    EXPECT_NEAR(EyeLineDegrees(g_faceTracks[0]->unscaledLandmarks68) - upright, degrees, 2.0);
  }
}

// Boxes the detector reports on photos without faces at a threshold far
// below its own are dropped by the landmarker's face flag: no face is kept.
TEST_F(TrackerHistory, BoxesThatAreNotFacesAreDropped) {
  seeta::FaceDetector& detector = *g_faceTracker.detector;
  const double threshold = detector.get(seeta::FaceDetector::PROPERTY_THRESHOLD);
  detector.set(seeta::FaceDetector::PROPERTY_THRESHOLD, 0.02);
  for (const char* name : {"chelsea.png", "coffee.png"}) {
    ZemImgUtil::Mat photo;
    facetest::LoadPhoto(std::string(QMZ_FACES_DIR "/") + name, &photo);
    Track(photo);
    EXPECT_FALSE(g_faceTracks.empty()) << name << ": the detector found no box to drop";
    EXPECT_EQ(g_faceTracker.history.size(), 0u) << name;
    for (const auto& track : g_faceTracks) EXPECT_FALSE(track->WasMarked()) << name;
  }
  detector.set(seeta::FaceDetector::PROPERTY_THRESHOLD, threshold);
}

TEST_F(TrackerHistory, ADetectionWithoutFacesForgetsThem) {
  Track(face_);
  EXPECT_EQ(Track(noFace_), "222 size= 0\n111 size= 0\n");
  EXPECT_TRUE(g_faceTracks.empty());
  EXPECT_TRUE(g_faceTracker.history.empty());
  // The face is new again, although it has not moved.
  EXPECT_EQ(Track(face_), "222 size= 0\n111 size= 1\n");
  EXPECT_TRUE(g_faceTracks[0]->isNew);
}

// The frame road on a real face: image frames at their own size, texture
// frames through the reduced read-back copy.
class RealFacesOnTheRoad : public testgl::GLTest {
 protected:
  void SetUp() override {
    facetest::LoadModels();
    facetest::LoadPhoto(QMZ_FACES_DIR "/astronaut.png", &photo_);
  }

  // The photo stretched to width x height (nearest neighbour).
  testgl::Bytes FrameOf(int width, int height) const {
    testgl::Bytes rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        std::copy_n(&photo_.data[(static_cast<size_t>(y * photo_.rows / height) * photo_.cols +
                                  x * photo_.cols / width) * 3],
                    3, &rgb[(static_cast<size_t>(y) * width + x) * 3]);
    return rgb;
  }

  static std::vector<float> Landmarks68() {
    std::vector<float> points(136 * 4, -1.0f);
    const int faces = QMZARSDKGetFaceLandmarks(points.data());
    points.resize(136 * static_cast<size_t>(faces));
    return points;
  }

  static FaceRect Rect() {
    float r[4 * 4];
    std::vector<float> points(136 * 4);
    EXPECT_EQ(QMZARSDKGetFaceRectAndLandmarks(r, points.data()), 1);
    return {static_cast<int32_t>(r[0]), static_cast<int32_t>(r[1]), static_cast<int32_t>(r[2]),
            static_cast<int32_t>(r[3])};
  }

  // Renders the photo at width x height through the image road and checks
  // its one face.
  std::vector<float> RenderOneFace(int width, int height) const {
    const testgl::Bytes rgb = FrameOf(width, height);
    EXPECT_NE(QMZARSDKRenderImage(rgb.data(), width, height), 0);
    const std::vector<float> points = Landmarks68();
    EXPECT_EQ(points.size(), 136u);
    if (points.size() == 136u) ExpectPlausibleFace(points, Rect());
    return points;
  }

  ZemImgUtil::Mat photo_;
};

bool AllWhole(const std::vector<float>& values) {
  return std::all_of(values.begin(), values.end(), [](float v) { return v == static_cast<float>(static_cast<int>(v)); });
}

// Every x (axis 0) or every y (axis 1) of a point list.
std::vector<float> Coordinates(const std::vector<float>& points, size_t axis) {
  std::vector<float> values;
  for (size_t i = axis; i < points.size(); i += 2) values.push_back(points[i]);
  return values;
}

TEST_F(RealFacesOnTheRoad, ImageFramesReportFacesInFramePixelsFromTheBottom) {
  const std::vector<float> points = RenderOneFace(640, 480);
  EXPECT_TRUE(AllWhole(points));  // detected at 320 x 240, scaled by 2
  // Counted from the bottom, the face in the photo's upper half lies high.
  EXPECT_GT(Rect().y, 240);
}

TEST_F(RealFacesOnTheRoad, AFrameAtDetectionSizeKeepsTheFractions) {
  const std::vector<float> points = RenderOneFace(320, 240);
  EXPECT_FALSE(AllWhole(Coordinates(points, 0)));
  EXPECT_TRUE(AllWhole(Coordinates(points, 1)));  // y is always H - (int)y
}

TEST_F(RealFacesOnTheRoad, TextureFramesAreDetectedOnTheReducedCopy) {
  const std::vector<float> fromImage = RenderOneFace(640, 480);
  const GLuint texture = testgl::UploadRgb(FrameOf(640, 480), 640, 480);
  int out = 0;
  ASSERT_NE(QMZARSDKRenderGLTexture(static_cast<int>(texture), 640, 480, &out), 0);
  const std::vector<float> fromTexture = Landmarks68();
  ASSERT_EQ(fromTexture.size(), 136u);
  ExpectPlausibleFace(fromTexture, Rect());
  EXPECT_TRUE(AllWhole(fromTexture));
  // The texture's row 0 is the frame's top row as well: the same face, found
  // on a copy of the same size, within a few pixels.
  ASSERT_EQ(fromImage.size(), 136u);
  for (size_t i = 0; i < fromImage.size(); ++i) EXPECT_NEAR(fromTexture[i], fromImage[i], 8.0f) << i;
  glDeleteTextures(1, &texture);
}

}  // namespace
