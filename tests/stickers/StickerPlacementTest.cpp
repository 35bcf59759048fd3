#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sdk/SdkGlobals.h"
#include "stickers/ZemGPUImgStickerPaperFilter.h"
#include "tests/stickers/StickerTestSupport.h"
#include "tests/support/GLTestSupport.h"

using namespace stickertest;
using testgl::Bytes;

namespace {

constexpr int kWidth = 200, kHeight = 160;
constexpr uint8_t kGrey = 100;
const Rgba kRed{255, 0, 0, 255};

// A face whose points all sit at (100, 80) but for those the cases use.
std::vector<float> KnownLandmarks() {
  std::vector<float> points(136);
  for (int k = 0; k < 68; ++k) points[2 * k] = 100.0f, points[2 * k + 1] = 80.0f;
  auto set = [&](int k, float x, float y) { points[2 * k] = x, points[2 * k + 1] = y; };
  // Box of 36..41: x 60..90, y 84..100, centre (75, 92).
  set(36, 60, 90), set(37, 70, 100), set(38, 80, 100), set(39, 90, 90), set(40, 80, 84), set(41, 70, 84);
  set(45, 130, 110);                    // with 36: x 60..130, y 90..110
  set(27, 100, 120), set(30, 110, 100);  // their mean (105, 110)
  set(29, 110, 106);                    // 6 from point 30
  set(1, 103, 84);                      // 5 from point 0 (100, 80)
  return points;
}

// Pixel rectangle, y up: columns x0..x1 - 1, rows y0..y1 - 1.
struct Rect {
  int x0, y0, x1, y1;
};

// Bounding rectangle of the pixels that differ from the grey input, and how
// many there are.
Rect ChangedRect(const Bytes& rgba, int* count) {
  Rect r{kWidth, kHeight, 0, 0};
  *count = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t* p = &rgba[(static_cast<size_t>(y) * kWidth + x) * 4];
      if (p[0] == kGrey && p[1] == kGrey && p[2] == kGrey) continue;
      ++*count;
      r = {std::min(r.x0, x), std::min(r.y0, y), std::max(r.x1, x + 1), std::max(r.y1, y + 1)};
    }
  return r;
}

class StickerPlacement : public testgl::GLTest {
 protected:
  void SetUp() override {
    input_ = testgl::UploadRgb(testgl::FlatRgb(kWidth, kHeight, kGrey, kGrey, kGrey), kWidth, kHeight);
  }
  void TearDown() override { glDeleteTextures(1, &input_); }

  // A package of one part "p" of 16 x 16 frames of the given colours, in
  // folder "f", its other keys from partKeys.
  void UsePackage(const std::string& partKeys, const std::vector<Rgba>& frames = {kRed}) {
    for (size_t k = 0; k < frames.size(); ++k) folder_.WriteFrame("pkg/f/p_00" + std::to_string(k) + ".png", 16, 16, frames[k]);
    folder_.WriteText("pkg/params.txt", R"({"parts": [{"name": "p", "folderName": "f", "width": 16, "height": 16,
        "frameNum": )" + std::to_string(frames.size()) + ", " + partKeys + "}]}");
    folder_.Use("pkg");
  }

  Bytes Render(const std::vector<std::vector<float>>& faces, const std::vector<float>& pose) {
    filter_.SetFaces(faces, std::vector<std::vector<float>>(faces.size(), pose));
    Bytes out;
    testgl::CaptureStdout([&] { out = testgl::RenderFilterRgba(filter_, input_, kWidth, kHeight); });
    return out;
  }

  StickerFolder folder_;
  ZemGPUImgStickerPaperFilter filter_;
  GLuint input_ = 0;
};

struct PlacementCase {
  const char* what;
  const char* partKeys;
  std::vector<float> pose;
  Rect expected;
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.what; }

const PlacementCase kPlacementCases[] = {
    // Centre (75 + 30 x 0.5, 92 - 16 x 0.25) = (90, 88), half sizes 30 and 12.
    {"range",
     R"("kpStInd": 36, "kpEndInd": 41, "xScaleBBX": 2, "yScaleBBX": 1.5, "xOffsetBBX": 0.5, "yOffsetBBX": -0.25)",
     {0, 0, 0},
     {60, 76, 120, 100}},
    {"list", R"("kpUseList": true, "kpIndList": [36, 45], "xScaleBBX": 1, "yScaleBBX": 1)", {0, 0, 0}, {60, 90, 130, 110}},
    // The pivot is the mean of 27 and 30; the offsets are dropped.
    {"fix centre",
     R"("kpUseList": true, "kpIndList": [36, 45], "xScaleBBX": 1, "yScaleBBX": 1, "xOffsetBBX": 0.5,
        "yOffsetBBX": 2, "fixCenter": false, "fixCenterIndexList": [27, 30])",
     {0, 0, 0},
     {70, 100, 140, 120}},
    // One landmark: a square of side 2 x 6 around point 30.
    {"single point", R"("kpStInd": 30, "kpEndInd": 30, "xScaleBBX": 1, "yScaleBBX": 1)", {0, 0, 0}, {104, 94, 116, 106}},
    {"point 0 measured to point 1", R"("kpStInd": 0, "kpEndInd": 0, "xScaleBBX": 2, "yScaleBBX": 2)", {0, 0, 0},
     {90, 70, 110, 90}},
    // Tilted by 90 (turned by -90 about the z axis) around the box centre
    // (75, 92): the quad's centre (90, 88) goes to (71, 77).
    {"tilt",
     R"("kpStInd": 36, "kpEndInd": 41, "xScaleBBX": 2, "yScaleBBX": 1.5, "xOffsetBBX": 0.5, "yOffsetBBX": -0.25)",
     {0, 0, 90},
     {59, 47, 83, 107}},
    // Turned half round about the vertical axis: mirrored left to right.
    {"turn",
     R"("kpStInd": 36, "kpEndInd": 41, "xScaleBBX": 2, "yScaleBBX": 1.5, "xOffsetBBX": 0.5, "yOffsetBBX": -0.25)",
     {0, 180, 0},
     {30, 76, 90, 100}},
    // Nodded half round: mirrored top to bottom about y = 92.
    {"nod",
     R"("kpStInd": 36, "kpEndInd": 41, "xScaleBBX": 2, "yScaleBBX": 1.5, "xOffsetBBX": 0.5, "yOffsetBBX": -0.25)",
     {180, 0, 0},
     {60, 84, 120, 108}},
};

class StickerQuadPlacement : public StickerPlacement, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(StickerQuadPlacement, LandsOnTheBoxTheLandmarksGive) {
  const PlacementCase& c = GetParam();
  UsePackage(c.partKeys);
  int count = 0;
  const Rect r = ChangedRect(Render({KnownLandmarks()}, c.pose), &count);
  EXPECT_NEAR(r.x0, c.expected.x0, 1);
  EXPECT_NEAR(r.y0, c.expected.y0, 1);
  EXPECT_NEAR(r.x1, c.expected.x1, 1);
  EXPECT_NEAR(r.y1, c.expected.y1, 1);
  // A filled rectangle, up to its edge pixels.
  const int width = c.expected.x1 - c.expected.x0, height = c.expected.y1 - c.expected.y0;
  EXPECT_NEAR(count, width * height, 2 * (width + height));
}

INSTANTIATE_TEST_SUITE_P(Cases, StickerQuadPlacement, ::testing::ValuesIn(kPlacementCases),
                         [](const ::testing::TestParamInfo<PlacementCase>& info) {
                           std::string name = info.param.what;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

// The box's running extremes start beyond any position, so points left of
// or below -1, or beyond a million, still give the box they span.
TEST_F(StickerPlacement, BoxesSpanTheirPointsWhereverTheyLie) {
  struct Case {
    std::vector<float> points;  // x, y of points 0, 1, ...
    std::vector<int32_t> indices;
    StickerBox expected;
  };
  const Case cases[] = {
      // One point: the square of side 2 x 10 around point 1 (10 from point 0).
      {{-14, -28, -20, -20}, {1}, {-30, -30, 20, 20, -20, -20}},
      {{2e6f, 3e6f, 2e6f + 6, 3e6f + 8}, {1}, {2e6 - 4, 3e6 - 2, 20, 20, 2e6 + 6, 3e6 + 8}},
      {{-50, -40, -10, -5}, {0, 1}, {-50, -40, 40, 35, -30, -22.5}},
      {{-5e6f, 10, 5e6f, -10}, {0, 1}, {-5e6, -10, 1e7, 20, 0, 0}},
  };
  for (const Case& c : cases) {
    StickerBox box{};
    ASSERT_TRUE(ZemGPUImgStickerPaperFilter::BoundingBoxFromIndexList(box, c.points, c.indices));
    const double got[6] = {box.minX, box.minY, box.width, box.height, box.centerX, box.centerY};
    const double expected[6] = {c.expected.minX,   c.expected.minY,    c.expected.width,
                                c.expected.height, c.expected.centerX, c.expected.centerY};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(got[i], expected[i], 1e-9) << "field " << i << " of " << c.points[0];
  }
}

TEST_F(StickerPlacement, HeadRotationTurnsAboutXThenYThenZWithTheLastTwoNegated) {
  ZemGPUImgStickerPaperFilter filter;
  filter.ComputeHeadRotation({10, 20, 30});
  const double rad = M_PI / 180.0;
  const double ax = 10 * rad, ay = -20 * rad, az = -30 * rad;
  // Rows of Rz x Ry x Rx, each a right-handed turn.
  const double cx = std::cos(ax), sx = std::sin(ax), cy = std::cos(ay), sy = std::sin(ay);
  const double cz = std::cos(az), sz = std::sin(az);
  const double expected[3][3] = {
      {cz * cy, cz * sy * sx - sz * cx, cz * sy * cx + sz * sx},
      {sz * cy, sz * sy * sx + cz * cx, sz * sy * cx - cz * sx},
      {-sy, cy * sx, cy * cx},
  };
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) EXPECT_NEAR(filter.headRotation[col][row], expected[row][col], 1e-5);
}

TEST_F(StickerPlacement, BackgroundPartsBlendOverTheWholeViewportUnturned) {
  UsePackage(R"("background": true, "fixed": true)", {{255, 0, 0, 128}});
  const Bytes out = Render({KnownLandmarks()}, {20, 30, 45});
  // Red at alpha 128/255 over grey.
  const double a = 128.0 / 255.0;
  const std::vector<double> expected = {255 * a + kGrey * (1 - a), kGrey * (1 - a), kGrey * (1 - a)};
  for (size_t i = 0; i < out.size(); i += 4)
    for (int c = 0; c < 3; ++c) ASSERT_NEAR(out[i + c], expected[c], 1.5) << "pixel " << i / 4;
}

TEST_F(StickerPlacement, WithoutShowingStickersTheFrameIsAPlainCopy) {
  UsePackage(R"("background": true)");
  const Bytes pattern = testgl::PatternRgb(kWidth, kHeight);
  const GLuint input = testgl::UploadRgb(pattern, kWidth, kHeight);
  QMZARSDKSetShowStickerPapers(false);
  filter_.SetFaces({KnownLandmarks()}, {{0, 0, 0}});
  EXPECT_EQ(testgl::RgbaToRgbBytes(testgl::RenderFilterRgba(filter_, input, kWidth, kHeight)), pattern);
  EXPECT_EQ(g_stickerPassCounter, 0);
  glDeleteTextures(1, &input);
}

// The colour of each frame, so that a pixel tells which frame was drawn.
const std::vector<Rgba> kFrameColors = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};

int FrameAt(const Bytes& rgba, int x, int y) {
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * kWidth + x) * 4];
  for (size_t k = 0; k < kFrameColors.size(); ++k)
    if (p[0] == kFrameColors[k].r && p[1] == kFrameColors[k].g && p[2] == kFrameColors[k].b) return static_cast<int>(k);
  return -1;
}

TEST_F(StickerPlacement, FramesAdvanceEveryDurationOverCountPasses) {
  struct Case {
    int frameDuration;
    int faces;
    const char* shown;  // per pass, the frame each face shows
  };
  const Case cases[] = {
      {20, 1, "0 0 0 0 0 1 1 1 1 1 2 2 2 2 2 3 3 3 3 3 0 0"},
      {3, 1, "0 1 2 3 0 1"},  // the period counts as 1
      // In a pass that advances, the second face already shows the next frame.
      {8, 2, "00 01 22 23 00 01"},
  };
  for (const Case& c : cases) {
    g_stickerPassCounter = 0;
    UsePackage(R"("kpStInd": 30, "kpEndInd": 30, "xScaleBBX": 1, "yScaleBBX": 1, "frameDuration": )" +
                   std::to_string(c.frameDuration),
               kFrameColors);
    std::vector<std::vector<float>> faces(c.faces, KnownLandmarks());
    for (int f = 1; f < c.faces; ++f)
      for (size_t i = 0; i < faces[f].size(); i += 2) faces[f][i] -= 60.0f;  // beside the first
    std::string shown;
    for (const char* p = c.shown; *p; p += c.faces + (p[c.faces] ? 1 : 0)) {
      const Bytes out = Render(faces, {0, 0, 0});
      if (!shown.empty()) shown += ' ';
      for (int f = 0; f < c.faces; ++f) shown += static_cast<char>('0' + FrameAt(out, 110 - 60 * f, 100));
    }
    EXPECT_EQ(shown, c.shown) << "frameDuration " << c.frameDuration;
  }
}

TEST_F(StickerPlacement, AfterAReleaseNothingIsDrawnUntilThePackageChanges) {
  UsePackage(R"("background": true, "fixed": true)");
  int count = 0;
  Render({KnownLandmarks()}, {0, 0, 0});
  ASSERT_EQ(g_stickerTextureCache.entries.size(), 1u);
  const GLuint texture = g_stickerTextureCache.entries[0]->texture;
  filter_.ReleaseGLResources();
  EXPECT_TRUE(g_stickerTextureCache.entries.empty());
  EXPECT_FALSE(glIsTexture(texture));
  ChangedRect(Render({KnownLandmarks()}, {0, 0, 0}), &count);
  EXPECT_EQ(count, 0);
  QMZARSDKChangeStickpaper("pkg");
  ChangedRect(Render({KnownLandmarks()}, {0, 0, 0}), &count);
  EXPECT_EQ(count, kWidth * kHeight);
}

// A frame that fails is not decoded again on every pass; choosing the
// package again tries it anew.
TEST_F(StickerPlacement, AFrameThatFailedIsTriedAgainOnlyWhenThePackageIsChosenAgain) {
  folder_.WriteText("pkg/params.txt", R"({"parts": [{"name": "p", "folderName": "f", "width": 16, "height": 16,
      "frameNum": 1, "background": true, "fixed": true}]})");
  folder_.Use("pkg");
  int count = 0;
  std::string warned = testgl::CaptureStderr([&] { ChangedRect(Render({KnownLandmarks()}, {0, 0, 0}), &count); });
  EXPECT_EQ(count, 0);
  EXPECT_NE(warned, "");
  folder_.WriteFrame("pkg/f/p_000.png", 16, 16, kRed);
  warned = testgl::CaptureStderr([&] { ChangedRect(Render({KnownLandmarks()}, {0, 0, 0}), &count); });
  EXPECT_EQ(count, 0);
  EXPECT_EQ(warned, "");
  QMZARSDKChangeStickpaper("pkg");
  ChangedRect(Render({KnownLandmarks()}, {0, 0, 0}), &count);
  EXPECT_EQ(count, kWidth * kHeight);
}

TEST_F(StickerPlacement, APassThatFindsTheRenderMutexHeldDrawsNothingAndKeepsItsCount) {
  UsePackage(R"("background": true, "fixed": true)");
  g_stickerPassCounter = 999999;
  std::mutex handOver;
  std::unique_lock<std::mutex> holding(handOver);
  bool held = false;
  std::condition_variable changed;
  std::thread other([&] {
    std::lock_guard<std::mutex> render(g_stickerRenderMutex);
    std::unique_lock<std::mutex> lock(handOver);
    held = true;
    changed.notify_all();
    changed.wait(lock, [&] { return !held; });
  });
  changed.wait(holding, [&] { return held; });
  int count = 0;
  ChangedRect(Render({KnownLandmarks()}, {0, 0, 0}), &count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(g_stickerPassCounter, 1000000);
  held = false;
  changed.notify_all();
  holding.unlock();
  other.join();
  ChangedRect(Render({KnownLandmarks()}, {0, 0, 0}), &count);
  EXPECT_EQ(count, kWidth * kHeight);
  EXPECT_EQ(g_stickerPassCounter, 1);
}

// Parts that cannot be placed, each in a package beside one that can: the
// pass skips the first (red) and still draws the second (green, on 36..41).
TEST_F(StickerPlacement, PartsThatCannotBePlacedAreSkippedAndThePassGoesOn) {
  const char* const badParts[] = {
      R"("kpStInd": 60, "kpEndInd": 70)",
      R"("kpStInd": -1, "kpEndInd": 3)",
      R"("kpStInd": 0, "kpEndInd": 2000000000)",
      R"("kpUseList": true, "kpIndList": [36, 68])",
      R"("kpUseList": true, "kpIndList": [-5])",
      R"("kpUseList": true)",  // no landmark
      R"("kpStInd": 5, "kpEndInd": 4)",
      R"("kpStInd": 30, "kpEndInd": 30, "fixCenter": true, "fixCenterIndexList": [])",
      R"("kpStInd": 30, "kpEndInd": 30, "fixCenter": 1, "fixCenterIndexList": [99])",
      R"("kpStInd": 30, "kpEndInd": 30, "xScaleBBX": "wide")",
      R"("kpStInd": 30, "kpEndInd": 30, "frameNum": 0)",
      R"("kpStInd": 30, "kpEndInd": 30, "folderName": "nowhere")",  // frame file missing
      R"("kpStInd": 30, "kpEndInd": 30, "width": [16])",
  };
  folder_.WriteFrame("pkg/f/bad_000.png", 16, 16, kRed);
  folder_.WriteFrame("pkg/f/good_000.png", 8, 8, {0, 255, 0, 255});
  for (const char* bad : badParts) {
    folder_.WriteText("pkg/params.txt", std::string(R"({"parts": [
        {"name": "bad", "folderName": "f", "frameNum": 1, "width": 16, "height": 16, "xScaleBBX": 1,
         "yScaleBBX": 1, )") + bad + R"(},
        {"name": "good", "folderName": "f", "frameNum": 1, "width": 8, "height": 8, "kpStInd": 36,
         "kpEndInd": 41, "xScaleBBX": 1, "yScaleBBX": 1}]})");
    folder_.Use("pkg");
    int count = 0;
    Bytes out;
    testgl::CaptureStderr([&] { out = Render({KnownLandmarks()}, {0, 0, 0}); });
    const Rect r = ChangedRect(out, &count);
    EXPECT_EQ(count, 30 * 16) << bad;
    EXPECT_EQ(r.x0, 60) << bad;
    EXPECT_EQ(r.y0, 84) << bad;
    EXPECT_EQ(FrameAt(out, 75, 92), 1) << bad;
  }
  // A face whose pose is short keeps only its background parts.
  UsePackage(R"("kpStInd": 36, "kpEndInd": 41, "xScaleBBX": 1, "yScaleBBX": 1)");
  int count = 0;
  ChangedRect(Render({KnownLandmarks()}, {0, 0}), &count);
  EXPECT_EQ(count, 0);
}

}  // namespace

namespace {

// Run under ThreadSanitizer by the test script: the sticker exports called
// from a host thread while the GL thread draws.
TEST_F(StickerPlacement, StickerExportsFromAnotherThreadDuringPasses) {
  UsePackage(R"("background": true, "fixed": true)");
  folder_.WriteText("other/params.txt", R"({"parts": []})");
  std::atomic<bool> done{false};
  std::thread host([&] {
    for (int i = 0; !done; ++i) {
      QMZARSDKChangeStickpaper(i % 2 ? "other" : "pkg");
      QMZARSDKSetShowStickerPapers(i % 3 != 0);
      std::this_thread::yield();
    }
  });
  for (int pass = 0; pass < 40; ++pass) Render({KnownLandmarks()}, {0, 0, 0});
  done = true;
  host.join();
  QMZARSDKSetShowStickerPapers(true);
  QMZARSDKChangeStickpaper("pkg");
  int count = 0;
  ChangedRect(Render({KnownLandmarks()}, {0, 0, 0}), &count);
  EXPECT_EQ(count, kWidth * kHeight);
}

}  // namespace
