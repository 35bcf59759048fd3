#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "seeta/BoxSteadier.h"
#include "seeta/NoiseSmoothing.h"
#include "seeta/SeetaFace.h"
#include "tests/seeta/FaceModels.h"
#include "tests/seeta/FacePhotos.h"

namespace {

using facephotos::Photo;
using seeta::FaceDetector;

class SeetaDetector : public ::testing::Test {
 protected:
  SeetaDetector() : detector_(seeta::ModelSetting(facephotos::DetectorModelPath())) {}

  std::vector<SeetaFaceInfo> Detect(const Photo& photo) {
    const SeetaFaceInfoArray found = detector_.detect(photo.View());
    return std::vector<SeetaFaceInfo>(found.data, found.data + found.size);
  }

  FaceDetector detector_;
};

// Faces ordered from left to right.
std::vector<SeetaFaceInfo> LeftToRight(std::vector<SeetaFaceInfo> faces) {
  std::sort(faces.begin(), faces.end(),
            [](const SeetaFaceInfo& a, const SeetaFaceInfo& b) { return a.pos.x < b.pos.x; });
  return faces;
}

// The face's box: centred within a quarter of its width of the face's
// centre, and as wide as the face within a quarter.
void ExpectBoxOnFace(const SeetaRect& box, double faceX, double faceY, double faceWidth) {
  EXPECT_NEAR(box.x + box.width / 2.0, faceX, faceWidth / 4);
  EXPECT_NEAR(box.y + box.height / 2.0, faceY, faceWidth / 4);
  EXPECT_NEAR(box.width, faceWidth, faceWidth / 4);
  EXPECT_NEAR(box.height, box.width, 2);
}

TEST_F(SeetaDetector, PropertiesStartAtTheirDefaultsAndKeepWhatIsSet) {
  EXPECT_EQ(detector_.get(FaceDetector::PROPERTY_MIN_FACE_SIZE), 20.0);
  EXPECT_EQ(detector_.get(FaceDetector::PROPERTY_VIDEO_STABLE), 0.0);
  EXPECT_GT(detector_.get(FaceDetector::PROPERTY_THRESHOLD), 0.0);
  EXPECT_GE(detector_.get(FaceDetector::PROPERTY_NUMBER_THREADS), 1.0);
  for (int property = 0; property <= 5; ++property) {
    detector_.set(property, 3.0);
    EXPECT_EQ(detector_.get(property), property == 4 ? 1.0 : 3.0) << "property " << property;
  }
}

// Each portrait has one face; patches, badges, ribbons and flags are no face.
TEST_F(SeetaDetector, FindsTheOneFaceOfEachPortrait) {
  struct Case {
    const char* photo;
    double faceX, faceY, faceWidth;
  };
  const Case cases[] = {{"astronaut.png", 168, 93, 75}, {"hopper.png", 194, 176, 155}};
  for (const Case& c : cases) {
    const std::vector<SeetaFaceInfo> faces = Detect(facephotos::LoadBgr(c.photo));
    ASSERT_EQ(faces.size(), 1u) << c.photo;
    ExpectBoxOnFace(faces[0].pos, c.faceX, c.faceY, c.faceWidth);
    EXPECT_GE(faces[0].score, detector_.get(FaceDetector::PROPERTY_THRESHOLD));
    // The eye keypoints: in the box's upper half, the image's left eye first,
    // about level on these upright faces.
    const SeetaRect& box = faces[0].pos;
    const SeetaPointF left = faces[0].eyes[0], right = faces[0].eyes[1];
    EXPECT_GT(left.x, box.x) << c.photo;
    EXPECT_LT(left.x + box.width / 5.0, right.x) << c.photo;
    EXPECT_LT(right.x, box.x + box.width) << c.photo;
    for (const SeetaPointF& eye : {left, right}) {
      EXPECT_GT(eye.y, box.y) << c.photo;
      EXPECT_LT(eye.y, box.y + box.height / 2.0) << c.photo;
    }
    EXPECT_LT(std::fabs(right.y - left.y), box.width / 10.0) << c.photo;
  }
}

// At the group's own size and at the tracker's 426 x 240 reduction: one face
// per panel, in the upper half, the mirrored astronaut smallest. Back at the
// first size, its networks built anew after the other size's: the same faces.
TEST_F(SeetaDetector, FindsTheThreeFacesOfTheGroup) {
  const Photo group = facephotos::LoadBgr("group.png");
  std::vector<std::vector<SeetaFaceInfo>> found;
  for (const Photo& image : {group, facephotos::Resize(group, 426, 240)}) {
    const std::vector<SeetaFaceInfo> faces = LeftToRight(Detect(image));
    found.push_back(faces);
    ASSERT_EQ(faces.size(), 3u) << image.width;
    for (int i = 0; i < 3; ++i) {
      const SeetaRect& box = faces[i].pos;
      EXPECT_GE(box.x, image.width * i / 3) << i;
      EXPECT_LE(box.x + box.width, image.width * (i + 1) / 3) << i;
      EXPECT_LT(box.y + box.height / 2, image.height / 2) << i;
    }
    EXPECT_LT(faces[2].pos.width, faces[0].pos.width);
    EXPECT_LT(faces[2].pos.width, faces[1].pos.width);
  }
  const std::vector<SeetaFaceInfo> again = LeftToRight(Detect(group));
  ASSERT_EQ(again.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const SeetaRect &box = again[i].pos, &first = found[0][i].pos;
    EXPECT_EQ(std::vector<int>({box.x, box.y, box.width, box.height}),
              std::vector<int>({first.x, first.y, first.width, first.height}))
        << i;
    EXPECT_EQ(again[i].score, found[0][i].score) << i;
  }
}

// A face is kept exactly while its box is at least the minimum wide: the
// faces of other sizes keep their boxes.
TEST_F(SeetaDetector, ReportsNoBoxNarrowerThanTheMinimumFaceSize) {
  const Photo group = facephotos::Resize(facephotos::LoadBgr("group.png"), 426, 240);
  const std::vector<SeetaFaceInfo> all = Detect(group);
  ASSERT_EQ(all.size(), 3u);
  for (int minimum : {30, 45, 60, 75, 90}) {
    detector_.set(FaceDetector::PROPERTY_MIN_FACE_SIZE, minimum);
    const std::vector<SeetaFaceInfo> faces = Detect(group);
    for (const SeetaFaceInfo& face : faces) EXPECT_GE(face.pos.width, minimum);
    for (const SeetaFaceInfo& face : all) {
      const bool kept = std::any_of(faces.begin(), faces.end(), [&](const SeetaFaceInfo& f) {
        return seeta::BoxOverlap(f.pos, face.pos) > 0.9;
      });
      EXPECT_EQ(kept, face.pos.width >= minimum) << face.pos.width << " at " << minimum;
    }
  }
}

// The astronaut seen from far away, her face 20 pixels wide on a 320 x 240
// image, and from so close that it fills the image: both found at the
// default minimum (the near one only by the pass at 0.4 of the size); the
// far one not when 30 is asked.
TEST_F(SeetaDetector, FindsFacesFromTwentyPixelsToTheWholeImage) {
  const Photo portrait = facephotos::LoadBgr("astronaut.png");
  struct Case {
    int faceWidth, left, top;
  };
  for (const Case& c : {Case{20, 100, 40}, Case{240, -378, -178}}) {
    const int size = portrait.width * c.faceWidth / 75;
    const Photo image = facephotos::Place(facephotos::Shrink(portrait, size, size), 320, 240, c.left, c.top);
    const std::vector<SeetaFaceInfo> faces = Detect(image);
    ASSERT_EQ(faces.size(), 1u) << c.faceWidth;
    ExpectBoxOnFace(faces[0].pos, c.left + 168.0 * c.faceWidth / 75, c.top + 93.0 * c.faceWidth / 75, c.faceWidth);
  }
  const int size = portrait.width * 20 / 75;
  detector_.set(FaceDetector::PROPERTY_MIN_FACE_SIZE, 30);
  EXPECT_TRUE(Detect(facephotos::Place(facephotos::Shrink(portrait, size, size), 320, 240, 100, 40)).empty());
}

// The network scores something on the faceless photos when asked for weak
// boxes; the default threshold drops them, at the photos' size and at two
// reductions.
TEST_F(SeetaDetector, DropsWeakBoxesOfFacelessPhotos) {
  const double threshold = detector_.get(FaceDetector::PROPERTY_THRESHOLD);
  for (const char* name : {"coffee.png", "chelsea.png"}) {
    const Photo photo = facephotos::LoadBgr(name);
    size_t weak = 0;
    for (int percent : {100, 80, 67}) {
      const Photo image =
          facephotos::Resize(photo, photo.width * percent / 100, photo.height * percent / 100);
      detector_.set(FaceDetector::PROPERTY_THRESHOLD, 0.01);
      weak += Detect(image).size();
      detector_.set(FaceDetector::PROPERTY_THRESHOLD, threshold);
      EXPECT_TRUE(Detect(image).empty()) << name << " at " << percent << "%";
    }
    EXPECT_GT(weak, 0u) << name;
  }
}

// The group shifted by 4 pixels: the boxes move with the faces and jitter by
// a pixel or two; in video-stable mode every box ends at least as close to
// the previous detection's box, and closer for some.
TEST_F(SeetaDetector, VideoStableSteadiesBoxesTowardThePreviousDetection) {
  const Photo group = facephotos::Resize(facephotos::LoadBgr("group.png"), 426, 240);
  const Photo shifted = facephotos::Place(group, 426, 240, 4, 0);
  const std::vector<SeetaFaceInfo> before = LeftToRight(Detect(group));
  const std::vector<SeetaFaceInfo> raw = LeftToRight(Detect(shifted));
  ASSERT_EQ(before.size(), 3u);
  ASSERT_EQ(raw.size(), 3u);

  detector_.set(FaceDetector::PROPERTY_VIDEO_STABLE, 1.0);
  Detect(group);
  const std::vector<SeetaFaceInfo> steady = LeftToRight(Detect(shifted));
  ASSERT_EQ(steady.size(), 3u);
  int closer = 0;
  for (int i = 0; i < 3; ++i) {
    const double rawOverlap = seeta::BoxOverlap(raw[i].pos, before[i].pos);
    const double steadyOverlap = seeta::BoxOverlap(steady[i].pos, before[i].pos);
    EXPECT_GE(steadyOverlap, rawOverlap) << "face " << i;
    if (steadyOverlap > rawOverlap) ++closer;
  }
  EXPECT_GT(closer, 0);

  detector_.set(FaceDetector::PROPERTY_VIDEO_STABLE, 0.0);
  const std::vector<SeetaFaceInfo> again = LeftToRight(Detect(shifted));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(again[i].pos.x, raw[i].pos.x) << "off again, face " << i;
}

// A BGRA copy of a photo gives the boxes of the BGR one, and a grey copy the
// same faces (the network sees colour, so its boxes differ by a few pixels);
// an image the detector cannot read gives none.
TEST_F(SeetaDetector, TakesBgrBgraAndGreyAlikeAndSkipsUnusableImages) {
  const Photo bgr = facephotos::Resize(facephotos::LoadBgr("group.png"), 426, 240);
  const std::vector<SeetaFaceInfo> expected = Detect(bgr);
  ASSERT_EQ(expected.size(), 3u);
  for (int channels : {4, 1}) {
    const std::vector<SeetaFaceInfo> faces = Detect(facephotos::WithChannels(bgr, channels));
    ASSERT_EQ(faces.size(), expected.size()) << channels << " channels";
    for (size_t i = 0; i < faces.size(); ++i) {
      if (channels == 4) {
        EXPECT_EQ(faces[i].pos.x, expected[i].pos.x);
        EXPECT_EQ(faces[i].pos.y, expected[i].pos.y);
        EXPECT_EQ(faces[i].pos.width, expected[i].pos.width);
      } else {
        EXPECT_GT(seeta::BoxOverlap(faces[i].pos, expected[i].pos), 0.7) << "grey, face " << i;
      }
    }
  }
  const SeetaImageData unusable[] = {
      {426, 240, 3, nullptr}, {0, 240, 3, const_cast<unsigned char*>(bgr.bytes.data())},
      {213, 240, 2, const_cast<unsigned char*>(bgr.bytes.data())}};
  for (const SeetaImageData& image : unusable) EXPECT_EQ(detector_.detect(image).size, 0);
}

}  // namespace

namespace {

Photo WithNoise(Photo photo, double sigma, unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> noise(0.0, sigma);
  for (unsigned char& v : photo.bytes) v = static_cast<unsigned char>(std::clamp(std::lround(v + noise(random)), 0L, 255L));
  return photo;
}

// The estimate finds the level of added noise on a flat image, and no noise
// worth smoothing on the clean photos at detection size.
TEST(SeetaNoise, EstimatesAddedNoiseAndLeavesCleanPhotosUnsmoothed) {
  Photo flat{200, 150, 3, std::vector<unsigned char>(200 * 150 * 3, 120)};
  for (double sigma : {4.0, 8.0, 16.0}) EXPECT_NEAR(seeta::EstimateNoise(WithNoise(flat, sigma, 3).View()), sigma, 0.1 * sigma);
  for (const char* name : {"astronaut.png", "hopper.png", "group.png", "coffee.png", "chelsea.png"}) {
    const Photo photo = facephotos::LoadBgr(name);
    const Photo small = facephotos::Resize(photo, photo.width * 240 / photo.height, 240);
    EXPECT_EQ(seeta::SmoothingFor(seeta::EstimateNoise(small.View())), 0.0) << name;
  }
}

// The detection-size group photo under noise of sigma 24, where the network
// alone finds about half the faces: every face is found.
TEST_F(SeetaDetector, FindsTheFacesOfTheGroupThroughStrongNoise) {
  const Photo clean = facephotos::Resize(facephotos::LoadBgr("group.png"), 426, 240);
  const std::vector<SeetaFaceInfo> expected = Detect(clean);
  ASSERT_EQ(expected.size(), 3u);
  for (unsigned seed : {1u, 2u, 3u}) {
    const std::vector<SeetaFaceInfo> found = Detect(WithNoise(clean, 24.0, seed));
    for (const SeetaFaceInfo& face : expected) {
      const bool matched = std::any_of(found.begin(), found.end(), [&](const SeetaFaceInfo& f) {
        return std::abs(f.pos.x - face.pos.x) < face.pos.width / 4 && std::abs(f.pos.y - face.pos.y) < face.pos.width / 4;
      });
      EXPECT_TRUE(matched) << "seed " << seed << ", face at " << face.pos.x;
    }
  }
}

}  // namespace
