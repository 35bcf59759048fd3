// What reaches the host at the export boundary: never a C++ exception, and
// for a null pointer the export's failure value with nothing written.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "sdk/GLExportGuard.h"
#include "sdk/SdkGlobals.h"
#include "tests/sdk/RoadTestSupport.h"

using namespace testgl;

namespace {

class ExportBoundary : public RoadTest {};

// The body returns int, like the failure value it is run with, and printed is the exact text
// expected on stderr.
struct ThrowCase {
  const char* name;
  std::function<int()> body;
  const char* printed;
};

}  // namespace

// The guard puts the export's name and the exception's what() into the message. A thrown int has
// no such text, so it is reported as unknown.
TEST_F(ExportBoundary, AnExceptionBecomesTheFailureValueAndAMessage) {
  const ThrowCase cases[] = {
      {"standard exception", []() -> int { throw std::runtime_error("no room"); }, "(>_<) Render failed: no room\n"},
      {"allocation", []() -> int { throw std::bad_alloc(); }, "(>_<) Render failed: std::bad_alloc\n"},
      {"anything else", []() -> int { throw 7; }, "(>_<) Render failed: unknown exception\n"},
  };
  for (const ThrowCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts at a value that is neither the failure value nor anything a body returns, so -1 must
    // have come from the guard.
    int result = 1;
    EXPECT_EQ(CaptureStderr([&] { result = GuardExport("Render", -1, c.body); }), c.printed);
    EXPECT_EQ(result, -1);
  }
  // A body that does not throw has its own result passed through.
  EXPECT_EQ(GuardExport("Render", -1, [] { return 5; }), 5);
}

// The template argument names the one type the host is to receive. runtime_error and logic_error
// both derive from std::exception but not from each other, so the second body's exception is
// turned into false.
TEST_F(ExportBoundary, OnlyTheTypeAnExportDocumentsPassesTheGuard) {
  const auto missingModel = []() -> bool { throw std::logic_error("model missing"); };
  EXPECT_THROW(GuardExport<std::logic_error>("Initialise", false, missingModel), std::logic_error);
  const auto failedBuild = []() -> bool { throw std::runtime_error("graph"); };
  bool result = true;
  CaptureStderr([&] { result = GuardExport<std::logic_error>("Initialise", false, failedBuild); });
  EXPECT_FALSE(result);
}

// The host's GL state comes back while the exception unwinds.
TEST_F(ExportBoundary, TheHostsGLStateComesBackWhenTheBodyThrows) {
  // The host's active unit is not the default one, so a guard that merely went back to unit 0
  // would be noticed.
  glActiveTexture(GL_TEXTURE2);
  const GLStateValues host = CurrentGLStateValues();
  GLuint texture = 0;
  glGenTextures(1, &texture);
  CaptureStderr([&] {
    GuardGLExport("Draw", 0, [&]() -> int {
      // Changes the binding on the host's own unit 2 first, then on unit 4, so that both the unit
      // in use and another one have to be restored.
      glBindTexture(GL_TEXTURE_2D, texture);
      glActiveTexture(GL_TEXTURE4);
      glBindTexture(GL_TEXTURE_2D, texture);
      glEnable(GL_BLEND);
      glPixelStorei(GL_PACK_ROW_LENGTH, 3);
      throw std::runtime_error("midway");
    });
  });
  // Compared before the texture is deleted: deletion sets its bindings in the current context back
  // to 0 and would hide a binding that was not restored.
  EXPECT_EQ(CurrentGLStateValues(), host);
  glDeleteTextures(1, &texture);
  glActiveTexture(GL_TEXTURE0);
}

// Every export that takes a pointer, given a null one: its failure value, and
// the state and outputs it would change stay as they were.
TEST_F(ExportBoundary, ANullPointerGivesTheFailureValue) {
  const int width = 4, height = 3;
  Bytes rgb = PatternRgb(width, height), out(rgb.size(), 0xEE);
  int texture = 0;
  ASSERT_NE(QMZARSDKRenderImage(rgb.data(), width, height, &texture), 0);  // a last result to re-target
  // With a face published, the landmark and rectangle exports have something to hand out, so their
  // 0 comes from the null pointer and not from a lack of faces. The sizes are two floats per
  // point: 68 give 136, 81 give 162.
  g_faceLandmarks68.assign(1, std::vector<float>(136, 1.0f));
  g_faceLandmarks81.assign(1, std::vector<float>(162, 1.0f));
  g_faceRects.assign(1, FaceRect{1, 2, 3, 3});
  g_facePoses.assign(1, std::vector<float>(3, 0.0f));
  g_bFacesDetected = true;
  std::vector<float> floats(400, -1.0f);
  // noPixels has a size and a type but no data, while grey has its data but the wrong type, so
  // each can be refused for one reason only.
  ZemImgUtil::Mat noPixels, grey, result;
  grey.Create(height, width, 0);
  noPixels.rows = height;
  noPixels.cols = width;
  noPixels.ApplyType(2);
  const std::string root = g_rootDirectory, sticker = g_stickerPaperName;
  const int filterType = g_colorFilterType;
  // Cleared so that a refused package change which still raised the flag would show at the end.
  g_bStickerPaperChanged = false;

  const struct {
    const char* name;
    // long takes an integer or a bool result alike, false becoming 0, so one comparison serves
    // every export in the table.
    std::function<long()> call;
  } cases[] = {
      {"root directory", [] { return QMZARSDKSetRootDirectory(nullptr); }},
      {"colour filter", [] { return QMZARSDKChangeFilter(nullptr); }},
      {"sticker package", [] { return QMZARSDKChangeStickpaper(nullptr); }},
      {"upload, pixels", [&] { return QMZARSDKLoadImageToTexture(nullptr, width, height, &texture); }},
      {"upload, texture", [&] { return QMZARSDKLoadImageToTexture(rgb.data(), width, height, nullptr); }},
      {"image road, pixels", [&] { return QMZARSDKRenderImage(nullptr, width, height); }},
      {"read back, pixels", [&] { return QMZARSDKRenderImage(nullptr, width, height, out.data()); }},
      {"read back, output",
       [&] { return QMZARSDKRenderImage(rgb.data(), width, height, static_cast<unsigned char*>(nullptr)); }},
      {"texture out, pixels", [&] { return QMZARSDKRenderImage(nullptr, width, height, &texture); }},
      {"texture out, output",
       [&] { return QMZARSDKRenderImage(rgb.data(), width, height, static_cast<int*>(nullptr)); }},
      {"Mat without pixels", [&] { return RenderImageInGLOffScreenBuf(noPixels); }},
      {"Mat without pixels, read back", [&] { return RenderImageInGLOffScreenBuf(noPixels, result); }},
      {"grey Mat", [&] { return RenderImageInGLOffScreenBuf(grey); }},
      {"texture road, output", [&] { return QMZARSDKRenderGLTexture(texture, width, height, nullptr); }},
      {"landmarks", [] { return QMZARSDKGetFaceLandmarks(68, nullptr); }},
      {"landmarks, 68 points", [] { return QMZARSDKGetFaceLandmarks(nullptr); }},
      {"rectangles", [&] { return QMZARSDKGetFaceRectAndLandmarks(nullptr, floats.data()); }},
      {"rectangles, points", [&] { return QMZARSDKGetFaceRectAndLandmarks(floats.data(), nullptr); }},
      {"re-targeting, no image output",
       [&] {
         // Points are asked for without either image output. A last result and a face are there,
         // yet floats must keep its -1 values.
         return QMZARSDKGetTargetResultImgAndLandMarks(nullptr, nullptr, floats.data(), 8, 8, 0, nullptr, nullptr);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken afresh for each case, so a change is reported under the name of the call that made it.
    const int textureBefore = texture, lastResult = g_lastResultTexture;
    EXPECT_EQ(c.call(), 0);
    EXPECT_EQ(texture, textureBefore);
    EXPECT_EQ(g_lastResultTexture, lastResult) << "no frame ran";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  // The buffers and globals are shared by all the calls above, so one look after the loop shows
  // whether any of them wrote.
  EXPECT_EQ(out, Bytes(rgb.size(), 0xEE));
  EXPECT_EQ(floats, std::vector<float>(400, -1.0f));
  EXPECT_EQ(result.data, nullptr);
  EXPECT_EQ(g_rootDirectory, root);
  EXPECT_EQ(g_stickerPaperName, sticker);
  EXPECT_FALSE(g_bStickerPaperChanged);
  EXPECT_EQ(g_colorFilterType, filterType);
}

// Before an environment, or after it is gone, no GL call can be made: the
// exports that need one fail instead of calling through null entry points.
TEST_F(ExportBoundary, WithoutACurrentContextTheGLExportsFail) {
  // The fixture's environment goes first, which leaves no context current for the calls below.
  ASSERT_TRUE(QMZARSDKDestroyOpenglEnvironment());
  Bytes rgb = PatternRgb(4, 4), out(rgb.size(), 0xEE);
  // Must stay -1: without a context the exports return before touching their outputs, unlike the
  // stopped image road, which writes 0.
  int texture = -1;
  const std::string printed = CaptureStderr([&] {
    EXPECT_EQ(QMZARSDKRenderImage(rgb.data(), 4, 4, out.data()), 0);
    EXPECT_EQ(QMZARSDKRenderGLTexture(1, 4, 4, &texture), 0);
    EXPECT_EQ(QMZARSDKLoadImageToTexture(rgb.data(), 4, 4, &texture), 0);
    QMZARSDKDrawAFullViewTexture(1, 0, 0, 4, 4);
  });
  EXPECT_EQ(texture, -1);
  EXPECT_EQ(out, Bytes(rgb.size(), 0xEE));
  // All four calls run under one capture, so the message is searched for instead of comparing the
  // whole text.
  EXPECT_NE(printed.find("(>_<) QMZARSDKRenderImage failed: no GL context is current\n"), std::string::npos);
}
