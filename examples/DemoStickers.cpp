/*
 * Renders the photo with two sticker packages and all beauty levels at zero, then writes the
 * results side by side. Package and levels are library settings that last beyond a frame, so they
 * are restored before the outcome is looked at.
 */
#include "examples/DemoStickers.h"

#include <cstdio>

#include "sdk/QMZARSDK.h"

namespace {

// Skin and face-shape levels off, so that the picture shows the stickers
// only; the library's defaults again afterwards.
void SetBeautyLevels(int smooth, int white, int red, int eye, int chin) {
  QMZARSDKSetSkinSmoothParam(smooth);
  QMZARSDKSetWhiteSkinParam(white);
  QMZARSDKSetRedFaceParam(red);
  QMZARSDKSetBigEyeParam(eye);
  QMZARSDKSetThinChinParam(chin);
}

// The package stays selected after the call; WriteStickerPicture selects the default again.
bool RenderWithPackage(const char* package, const RgbImage& photo, RgbImage* out) {
  QMZARSDKChangeStickpaper(package);
  return RenderThroughLibrary(photo, out);
}

}  // namespace

bool WriteStickerPicture(const RgbImage& photo, const std::string& outputPath) {
  SetBeautyLevels(0, 0, 0, 0, 0);
  RgbImage kitten, party;
  // If the first package fails, the second is not tried, and the restoring calls below still run.
  const bool rendered = RenderWithPackage("stpaper900224", photo, &kitten) &&
                        RenderWithPackage("stpaper_party", photo, &party);
  QMZARSDKChangeStickpaper("stpaper900224");
  // The same numbers as the defaults in BeautifyOptions.h, in the order smooth, white, red, eye,
  // chin.
  SetBeautyLevels(100, 40, 80, 50, 40);
  if (!rendered) {
    std::fprintf(stderr, "demo: the sticker frames did not render\n");
    return false;
  }
  const std::string path = SiblingPath(outputPath, "demo_stickers.png");
  if (!WritePng(path.c_str(), SideBySide({&kitten, &party}, 8))) {
    std::fprintf(stderr, "demo: cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("demo: stickers \"stpaper900224\" and \"stpaper_party\" written to %s\n", path.c_str());
  return true;
}
