/*
 * Renders the photo twice, at the default and at strong eye and chin levels, and writes both side
 * by side. The levels are library settings that stay in force, so they are set back before
 * anything is checked.
 */
#include "examples/DemoFaceShape.h"

#include <cstdio>

#include "sdk/QMZARSDK.h"

namespace {

// Passed to the setters afterwards to restore the levels, so they must equal the defaults in
// BeautifyOptions.h.
constexpr int kDefaultBigEye = 50, kDefaultThinChin = 40;
constexpr int kStrongBigEye = 300, kStrongThinChin = 3000;

}  // namespace

void WriteFaceShapePicture(const RgbImage& photo, const std::string& besidePath) {
  // Stickers would cover the face: the picture shows the warp alone.
  QMZARSDKSetShowStickerPapers(false);
  RgbImage defaults, strong;
  bool rendered = RenderThroughLibrary(photo, &defaults);
  QMZARSDKSetBigEyeParam(kStrongBigEye);
  QMZARSDKSetThinChinParam(kStrongThinChin);
  // The call stands before "&& rendered", so the second render runs even if the first failed, and
  // a failure of either is kept.
  rendered = RenderThroughLibrary(photo, &strong) && rendered;
  QMZARSDKSetBigEyeParam(kDefaultBigEye);
  QMZARSDKSetThinChinParam(kDefaultThinChin);
  QMZARSDKSetShowStickerPapers(true);

  const std::string path = SiblingPath(besidePath, "demo_face_shape.png");
  if (!rendered || !WritePng(path.c_str(), SideBySide({&defaults, &strong}, 8))) {
    std::fprintf(stderr, "demo: face-shape picture not written\n");
    return;
  }
  std::printf("demo: face shape at the default levels and at big eye %d, thin chin %d in %s\n", kStrongBigEye,
              kStrongThinChin, path.c_str());
}
