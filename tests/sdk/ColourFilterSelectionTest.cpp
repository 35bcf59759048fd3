#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/FrameRoad.h"
#include "sdk/QMZARSDK.h"
#include "sdk/SdkGlobals.h"
#include "tests/support/GLTestSupport.h"

using namespace testgl;

namespace {

// The library's environment, resources from the demo root and the default
// beauty levels, so that the colour filter works on a real beauty result.
class ColourFilterSelection : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QMZARSDKInitOpenglEnvironment(64, 64));
    QMZARSDKSetRootDirectory(QMZ_DEMO_ROOT);
  }
  void TearDown() override { QMZARSDKDestroyOpenglEnvironment(); }
};

constexpr int kWidth = 40, kHeight = 30;

// Skin-like colours with texture, and a few strong colours.
Bytes TestFrame() {
  Bytes rgb = PatternRgb(kWidth, kHeight, 3);
  for (size_t i = 0; i < rgb.size() / 2; i += 3) {
    rgb[i] = static_cast<uint8_t>(170 + rgb[i] % 40);
    rgb[i + 1] = static_cast<uint8_t>(120 + rgb[i + 1] % 30);
    rgb[i + 2] = static_cast<uint8_t>(100 + rgb[i + 2] % 30);
  }
  return rgb;
}

Bytes RenderFrame(const Bytes& rgb) {
  Bytes out(rgb.size());
  EXPECT_NE(QMZARSDKRenderImage(rgb.data(), kWidth, kHeight, out.data()), 0);
  return out;
}

struct Selection {
  int type;
  const char* gbk;
  const char* utf8;
  const char* id;
  ZemGPUImgBaseFilter* global;
};

const std::vector<Selection>& Selections() {
  static const std::vector<Selection> selections = {
      {1, "\xB1\xF9\xC0\xE4", "\xE5\x86\xB0\xE5\x86\xB7", "filter_cool", &g_coolFilter},
      {2, "\xBD\xA1\xBF\xB5", "\xE5\x81\xA5\xE5\xBA\xB7", "filter_Healthy", &g_healthyFilter},
      {3, "\xD7\xE6\xC4\xB8\xC2\xCC", "\xE7\xA5\x96\xE6\xAF\x8D\xE7\xBB\xBF", "filter_emerald", &g_emeraldFilter},
      {4, "\xBB\xB3\xBE\xC9", "\xE6\x80\x80\xE6\x97\xA7", "filter_nostalgia", &g_nostalgiaFilter},
      {5, "\xC0\xAF\xB1\xCA", "\xE8\x9C\xA1\xE7\xAC\x94", "filter_crayon", &g_crayonFilter},
      {6, "\xB3\xA3\xC7\xE0", "\xE5\xB8\xB8\xE9\x9D\x92", "filter_evergreen", &g_evergreenFilter},
  };
  return selections;
}

// The beauty result of the last frame.
GLuint BeautyTexture() { return g_skinBeautifyFilter.fairytaleFilter.frameBuffer.colorTexture; }

}  // namespace

// Each name in both encodings and each id selects its type, and stage A then
// hands on the texture of that type's filter on both roads.
TEST_F(ColourFilterSelection, EveryNameSelectsItsFilterOnBothRoads) {
  const Bytes rgb = TestFrame();
  const GLuint hostTexture = UploadRgb(rgb, kWidth, kHeight);
  for (const Selection& s : Selections())
    for (const char* name : {s.gbk, s.utf8, s.id}) {
      QMZARSDKChangeFilter("filter_none");
      ASSERT_EQ(g_colorFilterType, 0);
      QMZARSDKChangeFilter(name);
      EXPECT_EQ(g_colorFilterType, s.type) << s.id;

      int texture = 0;
      QMZARSDKRenderImage(rgb.data(), kWidth, kHeight, &texture);
      EXPECT_EQ(static_cast<GLuint>(texture), s.global->frameBuffer.colorTexture) << s.id << ", image road";
      QMZARSDKRenderGLTexture(static_cast<int>(hostTexture), kWidth, kHeight, &texture);
      EXPECT_EQ(static_cast<GLuint>(texture), s.global->frameBuffer.colorTexture) << s.id << ", texture road";
    }
  glDeleteTextures(1, &hostTexture);
}

// A frame through the image road with a colour filter is that filter, on its
// own, applied to the beauty result; types without a filter, whatever was
// selected before, give the beauty result itself. (The globals serve as the
// filters on their own: under ThreadSanitizer a process can compile only so
// many shaders.)
TEST_F(ColourFilterSelection, FrameIsTheSelectedFilterAppliedToTheBeautyResult) {
  const Bytes rgb = TestFrame();
  g_colorFilterType = 0;
  const Bytes plain = RenderFrame(rgb);
  const Bytes beautyRgba = ReadTextureRgba(BeautyTexture(), kWidth, kHeight);
  EXPECT_EQ(plain, RgbaToRgbBytes(beautyRgba));
  // A copy: with a filter the road may leave other bytes in the chain's target.
  const GLuint beauty = UploadRgba(beautyRgba, kWidth, kHeight);

  for (const Selection& s : Selections()) {
    QMZARSDKChangeFilter(s.id);
    const Bytes filtered = RenderFrame(rgb);
    EXPECT_GT(MaxAbsDifference(filtered, plain), 8) << s.id;
    const Bytes expected = RgbaToRgbBytes(RenderFilterRgba(*s.global, beauty, kWidth, kHeight));
    EXPECT_EQ(filtered, expected) << s.id;
  }
  glDeleteTextures(1, &beauty);

  for (int type : {7, 8, -1, 99}) {
    QMZARSDKChangeFilter("filter_crayon");
    RenderFrame(rgb);
    g_colorFilterType = type;
    EXPECT_EQ(RenderFrame(rgb), plain) << type;
  }
  QMZARSDKChangeFilter("filter_evergreen");
  QMZARSDKChangeFilter("filter_antique");  // a row that is never searched
  EXPECT_EQ(g_colorFilterType, 6);
}

// The release reaches every colour filter's program and textures; the next
// frames rebuild them with the same pixels. The skin beauty is off and there
// is one release for all six: under ThreadSanitizer a process can compile only
// so many shaders (Mesa's compiler then overflows the tool's lock table).
TEST_F(ColourFilterSelection, ReleaseThenRebuildGivesTheSamePixels) {
  QMZARSDKSetSkinSmoothParam(0);
  QMZARSDKSetWhiteSkinParam(0);
  QMZARSDKSetRedFaceParam(0);
  const Bytes rgb = TestFrame();
  const std::vector<std::vector<const GLuint*>> extraTextures = {
      {&g_coolFilter.curveTexture},
      {&g_healthyFilter.curveTexture, &g_healthyFilter.maskTexture},
      {&g_emeraldFilter.curveTexture},
      {&g_nostalgiaFilter.curveTexture},
      {},
      {&g_evergreenFilter.curveTexture}};
  std::vector<Bytes> before;
  for (const Selection& s : Selections()) {
    QMZARSDKChangeFilter(s.id);
    before.push_back(RenderFrame(rgb));
  }
  QMZARSDKReleaseAllOpenglResources();
  for (const Selection& s : Selections()) {
    EXPECT_EQ(s.global->program, 0u) << s.id;
    EXPECT_EQ(s.global->frameBuffer.colorTexture, 0u) << s.id;
    for (const GLuint* texture : extraTextures[s.type - 1]) EXPECT_EQ(*texture, 0u) << s.id;
  }
  for (const Selection& s : Selections()) {
    QMZARSDKChangeFilter(s.id);
    EXPECT_EQ(RenderFrame(rgb), before[s.type - 1]) << s.id;
    for (const GLuint* texture : extraTextures[s.type - 1]) EXPECT_NE(*texture, 0u) << s.id;
  }
}
