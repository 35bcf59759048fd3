// A host that knows only the public header and the shared library: it must
// link against the exported names and render a frame through them.
#include <cstdio>
#include <vector>

#include "sdk/QMZARSDK.h"

int main() {
  const int width = 5, height = 3;
  std::vector<unsigned char> rgb(width * height * 3), out(rgb.size());
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<unsigned char>(i * 13);

  QMZARSDKSetRootDirectory("./");
  QMZARSDKSetSkinSmoothParam(0);
  QMZARSDKSetWhiteSkinParam(0);
  QMZARSDKSetRedFaceParam(0);
  QMZARSDKSetBigEyeParam(50);
  QMZARSDKSetThinChinParam(40);
  QMZARSDKChangeFilter("filter_none");
  QMZARSDKChangeStickpaper("stpaper900224");
  QMZARSDKSetShowStickerPapers(true);
  QMZARSDKSetInputTextrueFlips(0, 0);
  QMZARSDKSetOptimizationMode(0);
  QMZARSDKSetShowPerformanceStatic(false);
  QMZARSDKInitOpenglEnvironment(width, height);

  ZemImgUtil::Mat frame(height, width, 2, rgb.data()), result;
  if (RenderImageInGLOffScreenBuf(frame, result) == 0 || QMZARSDKRenderImage(rgb.data(), width, height, out.data()) == 0) {
    std::fprintf(stderr, "no frame rendered\n");
    return 1;
  }
  // The byte read-back starts with the frame's last row.
  for (int y = 0; y < height; ++y)
    for (int i = 0; i < width * 3; ++i)
      if (out[y * width * 3 + i] != rgb[(height - 1 - y) * width * 3 + i]) {
        std::fprintf(stderr, "read-back differs at row %d\n", y);
        return 1;
      }
  QMZARSDKReleaseAllOpenglResources();
  QMZARSDKDestroyOpenglEnvironment();
  QMZARSDKCleanUP();
  std::printf("host linked and rendered\n");
  return 0;
}
