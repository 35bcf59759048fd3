/*
 * Checks the life of the library's GL environment: making it, making it again, destroying it and
 * cleaning up, and what each step does to the library's GL objects and to the host's. The cases
 * call the exports, then read the library's globals and GL itself to see what changed. Frames
 * enter through the image road or the texture road, and re-targeting later draws from the last
 * result such a frame left. The state is global, so order counts within a case: clean-up stops the
 * image road for good and therefore comes last where several releases are tried.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/OffscreenGL.h"
#include "sdk/SdkGlobals.h"
#include "tests/sdk/RoadTestSupport.h"

using namespace testgl;

namespace {

// The cases count on the fixture for a current environment and for g_bInitialized being false at
// the start: the first one renders at once, without making an environment.
class Environment : public RoadTest {};

// The fill value 0xEE shows whether a read-back wrote anything, as the export's return value is
// dropped here. The buffer has the input's size, three bytes per pixel, so a 4 x 4 frame takes 48.
Bytes RenderWithReadBack(const Bytes& rgb, int width, int height) {
  Bytes out(rgb.size(), 0xEE);
  QMZARSDKRenderImage(rgb.data(), width, height, out.data());
  return out;
}

}  // namespace

TEST_F(Environment, MakingItAgainReplacesContextAndRebuildsEverything) {
  const Bytes rgb = PatternRgb(10, 6);
  const Bytes first = RenderWithReadBack(rgb, 10, 6);
  // A read-back takes the result from its own target; the display draw is the
  // window's.
  ASSERT_NE(QMZARSDKRenderImage(rgb.data(), 10, 6), 0);
  // Without a program built here, the zero expected after the second set-up would prove nothing.
  ASSERT_NE(g_displayFilter.program, 0u);
  qmzplat::GLContext* firstContext = g_hGLContext;

  EXPECT_TRUE(QMZARSDKInitOpenglEnvironment(32, 32));
  EXPECT_TRUE(g_bGLEnvironmentCreated);
  EXPECT_NE(g_hGLContext, nullptr);
  (void)firstContext;  // its memory may be reused: compare objects, not pointers
  // Names from the old context mean nothing in the new one, so they must be back at 0, which makes
  // the next use build the objects again. The equal pixels and the new display program below show
  // that this happens.
  EXPECT_EQ(g_displayFilter.program, 0u);
  EXPECT_EQ(g_verticalFlipFilter.frameBuffer.framebuffer, 0u);
  EXPECT_EQ(g_inputImageTexture, 0u);
  EXPECT_EQ(RenderWithReadBack(rgb, 10, 6), first);
  ASSERT_NE(QMZARSDKRenderImage(rgb.data(), 10, 6), 0);
  EXPECT_NE(g_displayFilter.program, 0u);
}

// Once the models and the context are both there, the full frame's passes
// are drawn ahead of the first frame: no result, face or sticker state comes
// of it, and the texture units are left empty.
TEST_F(Environment, SetUpBuildsTheFullFramesPassesAndTouchesNoState) {
  QMZARSDKSetRootDirectory(QMZ_DEMO_ROOT);
  ASSERT_TRUE(QMZARSDKInitialization("", "", ""));
  // Both values are global and may carry something over from earlier, so they are compared with
  // what they were before set-up, not with fixed numbers.
  const int32_t passes = g_stickerPassCounter;
  const bool changed = g_bStickerPaperChanged;
  ASSERT_TRUE(QMZARSDKInitOpenglEnvironment(64, 64));
  // No frame has been rendered in this case, so a non-zero program can only come from the set-up.
  EXPECT_NE(g_coolFilter.program, 0u);
  EXPECT_NE(g_faceSurgeryFilters[0].program, 0u);
  EXPECT_EQ(g_lastResultTexture, 0);
  EXPECT_FALSE(g_bFacesDetected);
  EXPECT_TRUE(g_faceLandmarks68.empty());
  EXPECT_EQ(g_stickerPassCounter, passes);
  EXPECT_EQ(g_bStickerPaperChanged, changed) << "the package is loaded by the first frame, not before";
  for (GLenum unit = 0; unit <= 6; ++unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    // GL never reports -1 as a bound texture, so a query that fails to write cannot pass for an
    // empty unit.
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0) << "unit " << unit;
  }
  glActiveTexture(GL_TEXTURE0);
}

// The first call takes the environment down; the second and the clean-up find none and still
// report success. A new environment can be made afterwards.
TEST_F(Environment, DestroyingTwiceTouchesNothingTheSecondTime) {
  EXPECT_TRUE(QMZARSDKDestroyOpenglEnvironment());
  EXPECT_FALSE(g_bGLEnvironmentCreated);
  EXPECT_EQ(g_hOffscreenWindow, nullptr);
  EXPECT_TRUE(QMZARSDKDestroyOpenglEnvironment());
  EXPECT_TRUE(QMZARSDKCleanUP());
  EXPECT_TRUE(QMZARSDKInitOpenglEnvironment(16, 16));
  EXPECT_NE(RenderWithReadBack(PatternRgb(4, 4), 4, 4), Bytes(48, 0xEE)) << "texture and read-back still work";
}

// The environment's objects are names in its own context: destroying or
// remaking it while the host's context is current must not delete the host's
// objects that happen to have the same names.
TEST_F(Environment, DestroyingOrRemakingItLeavesTheCurrentHostContextsObjects) {
  // Gives the library objects in its own context first, so that their names can coincide with
  // those the host's context hands out below.
  RenderWithReadBack(PatternRgb(8, 8), 8, 8);
  qmzplat::HiddenWindow* hostWindow = qmzplat::CreateHiddenWindow(8, 8);
  qmzplat::GLContext* hostContext = qmzplat::CreateGLContext(hostWindow);
  ASSERT_NE(hostContext, nullptr);
  // Remaking comes first because it needs an environment to replace; the destroying pass leaves
  // none behind.
  for (const bool remake : {true, false}) {
    SCOPED_TRACE(remake ? "made again" : "destroyed");
    ASSERT_TRUE(qmzplat::MakeCurrent(hostWindow, hostContext));
    GLuint textures[16] = {};
    glGenTextures(16, textures);
    // glGenTextures only reserves names. A texture object exists from its first binding on, and
    // glIsTexture would be false without it.
    for (GLuint texture : textures) glBindTexture(GL_TEXTURE_2D, texture);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_TRUE(remake ? QMZARSDKInitOpenglEnvironment(16, 16) : QMZARSDKDestroyOpenglEnvironment());
    if (remake) RenderWithReadBack(PatternRgb(8, 8), 8, 8);  // objects of the new environment's own
    // glIsTexture answers for the current context, and the library may have made its own current,
    // so the host's is selected again before asking.
    ASSERT_TRUE(qmzplat::MakeCurrent(hostWindow, hostContext));
    for (GLuint texture : textures) EXPECT_TRUE(glIsTexture(texture)) << "host texture " << texture;
    glDeleteTextures(16, textures);
  }
  // The host's context is let go before it is deleted, and it is deleted before the window it was
  // made for.
  qmzplat::MakeCurrent(nullptr, nullptr);
  qmzplat::DeleteGLContext(hostContext);
  qmzplat::DestroyHiddenWindow(hostWindow);
}

TEST_F(Environment, CleanUpStopsTheImageRoadForGoodButNotTheTextureRoad) {
  const Bytes rgb = PatternRgb(6, 6);
  QMZARSDKSetRootDirectory(QMZ_DEMO_ROOT);
  ASSERT_TRUE(QMZARSDKInitialization("", "", ""));
  ASSERT_NE(QMZARSDKRenderImage(rgb.data(), 6, 6), 0);

  EXPECT_TRUE(QMZARSDKCleanUP());
  EXPECT_FALSE(g_bGLEnvironmentCreated);
  EXPECT_FALSE(g_bStickerLoadingEnabled);
  EXPECT_TRUE(QMZARSDKInitialization("", "", ""));
  EXPECT_TRUE(g_bInitialized);
  EXPECT_FALSE(g_bStickerLoadingEnabled) << "a later initialisation does nothing";

  ASSERT_TRUE(QMZARSDKInitOpenglEnvironment(16, 16));
  int stored = 55;
  EXPECT_EQ(QMZARSDKRenderImage(rgb.data(), 6, 6), 0);
  // The stopped road still writes its texture output: 55 becomes 0, whereas a null input pointer
  // leaves the output alone.
  EXPECT_EQ(QMZARSDKRenderImage(rgb.data(), 6, 6, &stored), 0);
  EXPECT_EQ(stored, 0);
  ZemImgUtil::Mat image(6, 6, 2, rgb.data());
  EXPECT_EQ(RenderImageInGLOffScreenBuf(image), 0);
  EXPECT_EQ(g_lastResultTexture, 0) << "clean-up forgot the last result and the stopped road made none";

  const GLuint input = UploadRgb(rgb, 6, 6);
  int out = 0;
  EXPECT_NE(QMZARSDKRenderGLTexture(static_cast<int>(input), 6, 6, &out), 0);
  glDeleteTextures(1, &input);
}

// Every way the GL objects go takes the last result with them: re-targeting
// then draws and writes nothing and reports no faces until the next frame.
TEST_F(Environment, EveryReleaseForgetsTheLastResult) {
  // The lambdas drop the exports' results and capture nothing, so they convert to this plain
  // function pointer.
  struct Case {
    const char* name;
    void (*release)();
  };
  const Case cases[] = {
      {"release", [] { QMZARSDKReleaseAllOpenglResources(); }},
      {"new environment", [] { QMZARSDKInitOpenglEnvironment(32, 32); }},
      {"destroy", [] { QMZARSDKDestroyOpenglEnvironment(); }},
      {"clean-up", [] { QMZARSDKCleanUP(); }},  // last: the image road stays stopped
  };
  const int width = 6, height = 4;
  const Bytes rgb = PatternRgb(width, height);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The destroying case leaves no environment, so the case after it has to make one before it
    // can upload a texture.
    if (!g_bGLEnvironmentCreated) {
      ASSERT_TRUE(QMZARSDKInitOpenglEnvironment(64, 64));
    }
    // The texture road renders in every state, clean-up included.
    const GLuint input = UploadRgb(rgb, width, height);
    int result = 0;
    ASSERT_NE(QMZARSDKRenderGLTexture(static_cast<int>(input), width, height, &result), 0);
    glDeleteTextures(1, &input);
    // 68 points with x and y make 136 floats. The face is set after the frame has run, so nothing
    // that frame does to the face lists can remove it.
    g_faceLandmarks68.assign(1, std::vector<float>(136, 2.0f));  // one published face
    g_bFacesDetected = true;
    int retargeted = 0;
    Bytes out(rgb.size(), 0xEE);
    // The control: with a last result the same call reports the one face and writes a texture, so
    // the zero further down is due to the release.
    ASSERT_EQ(QMZARSDKGetTargetResultImgAndLandMarks(out.data(), &retargeted, nullptr, width, height, 0, nullptr,
                                                     nullptr),
              1);
    ASSERT_NE(retargeted, 0);

    c.release();
    // Re-targeting must fail for want of a last result, not for want of a context, and the GL
    // checks below need a current context too.
    if (!g_bGLEnvironmentCreated) {
      ASSERT_TRUE(QMZARSDKInitOpenglEnvironment(64, 64));
    }
    EXPECT_EQ(g_lastResultTexture, 0);
    retargeted = 77;
    // The initialiser sets only points[0] to -1 and the rest to 0, which is why only that element
    // is compared below.
    float points[136] = {-1.0f}, scale = -1.0f;
    std::fill(out.begin(), out.end(), 0xEE);
    EXPECT_EQ(QMZARSDKGetTargetResultImgAndLandMarks(out.data(), &retargeted, points, width, height, 0, &scale,
                                                     nullptr),
              0);
    EXPECT_EQ(retargeted, 77);
    EXPECT_EQ(out, Bytes(rgb.size(), 0xEE));
    EXPECT_EQ(points[0], -1.0f);
    EXPECT_EQ(scale, -1.0f);
    EXPECT_EQ(g_targetFrameBuffer.colorTexture, 0u) << "nothing was drawn";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

// Null is accepted for all three arguments, and a repeated call reports success as well.
TEST_F(Environment, InitialisationSetsItsFlagsOnce) {
  EXPECT_FALSE(g_bInitialized);
  QMZARSDKSetRootDirectory(QMZ_DEMO_ROOT);
  EXPECT_TRUE(QMZARSDKInitialization(nullptr, nullptr, nullptr));
  EXPECT_TRUE(g_bInitialized);
  EXPECT_TRUE(g_bStickerLoadingEnabled);
  EXPECT_TRUE(QMZARSDKInitialization(nullptr, nullptr, nullptr));
}

TEST_F(Environment, LoadImageToTextureMakesANewHostTextureEveryCall) {
  Bytes rgb = PatternRgb(5, 3);
  int first = 0, second = 0;
  // EXPECT_EQ takes its arguments by reference, so the name is compared as it stands after the
  // call has written it.
  EXPECT_EQ(QMZARSDKLoadImageToTexture(rgb.data(), 5, 3, &first), first);
  EXPECT_EQ(QMZARSDKLoadImageToTexture(rgb.data(), 5, 3, &second), second);
  EXPECT_NE(first, 0);
  EXPECT_NE(first, second);
  // A row is 5 x 3 = 15 bytes, not a multiple of GL's default unpack alignment of 4, so equal
  // pixels also show that the upload reads rows without padding.
  EXPECT_EQ(RgbaToRgbBytes(ReadTextureRgba(static_cast<GLuint>(first), 5, 3)), rgb);

  int none = 99;
  // A zero width gives no texture, and the output is overwritten: 99 becomes 0.
  EXPECT_EQ(QMZARSDKLoadImageToTexture(rgb.data(), 0, 3, &none), 0);
  EXPECT_EQ(none, 0);

  // Host textures survive a release of the library's own objects.
  QMZARSDKReleaseAllOpenglResources();
  EXPECT_TRUE(glIsTexture(static_cast<GLuint>(first)));
}

TEST_F(Environment, DrawAFullViewTextureClearsToBlueAndDrawsIntoItsSquare) {
  ASSERT_TRUE(QMZARSDKInitOpenglEnvironment(640, 480));
  Bytes rgb = PatternRgb(100, 100);
  int texture = 0;
  QMZARSDKLoadImageToTexture(rgb.data(), 100, 100, &texture);
  glViewport(0, 0, 640, 480);
  QMZARSDKDrawAFullViewTexture(texture, 10, 10, 100, 100);
  const Bytes window = ReadFramebufferRgba(640, 480);

  // Rows are tightly packed with four bytes per pixel: (10, 10) starts at byte (10 * 640 + 10) * 4
  // = 25640.
  const auto rgba = [&](int x, int y) {
    const uint8_t* p = &window[(static_cast<size_t>(y) * 640 + x) * 4];
    return std::vector<int>{p[0], p[1], p[2], p[3]};
  };
  // The square covers 10 to 109 on both axes, so 9 and 110 are the first pixels outside it. They
  // must hold the clear colour, whose alpha is 0.
  for (auto [x, y] : {std::pair{0, 0}, {639, 479}, {9, 50}, {110, 50}, {50, 110}, {300, 300}})
    EXPECT_EQ(rgba(x, y), (std::vector<int>{0, 0, 255, 0})) << x << "," << y;
  // The square is as large as the image, so pixels map one to one: window (57, 33) shows image
  // pixel (47, 23). Alpha is left out, as the source has none.
  for (auto [x, y] : {std::pair{10, 10}, {109, 109}, {57, 33}}) {
    const std::vector<int> drawn = rgba(x, y);
    EXPECT_EQ(std::vector<int>(drawn.begin(), drawn.begin() + 3), PixelAt(rgb, 100, x - 10, y - 10, 3));
  }
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 640);

  // Later clears of the library keep that colour.
  GLfloat clear[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  EXPECT_EQ(std::vector<float>(clear, clear + 4), (std::vector<float>{0, 0, 1, 0}));
}
