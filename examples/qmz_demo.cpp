// Sample host: renders one photo through the library and writes the result.
//
//   qmz_demo <root-directory> <input.png> <output.png>
//
// The root directory holds the face models and the ResForShader folder.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "examples/DemoColourFilters.h"
#include "examples/DemoFaceShape.h"
#include "examples/DemoImage.h"
#include "examples/DemoStickers.h"
#include "sdk/QMZARSDK.h"

namespace {

// Prints the faces of the last frame and writes a copy of the output (top row
// first) with each face's square and 68 points marked. The library reports y
// from the frame's bottom.
void MarkFaces(const RgbImage& output, const std::string& path) {
  constexpr int kMaxFaces = 64;  // the exports take no capacity: room for plenty
  std::vector<float> rects(4 * kMaxFaces), points(136 * kMaxFaces);
  const int faces = QMZARSDKGetFaceRectAndLandmarks(rects.data(), points.data());
  std::printf("demo: %d face(s) found\n", faces);
  RgbImage marked = output;
  auto plot = [&](int x, int yFromBottom, unsigned char r, unsigned char g, unsigned char b) {
    const int y = marked.height - yFromBottom;
    if (x < 0 || y < 0 || x >= marked.width || y >= marked.height) return;
    unsigned char* p = &marked.pixels[(static_cast<size_t>(y) * marked.width + x) * 3];
    p[0] = r, p[1] = g, p[2] = b;
  };
  for (int f = 0; f < faces && f < kMaxFaces; ++f) {
    const float* box = &rects[4 * f];
    std::printf("demo: face %d: x %g, y %g (from the bottom), %g x %g\n", f, box[0], box[1], box[2], box[3]);
    const int left = static_cast<int>(box[0]), top = static_cast<int>(box[1]), size = static_cast<int>(box[2]);
    for (int i = 0; i <= size; ++i) {
      plot(left + i, top, 255, 0, 0), plot(left + i, top - size, 255, 0, 0);
      plot(left, top - i, 255, 0, 0), plot(left + size, top - i, 255, 0, 0);
    }
    for (int k = 0; k < 68; ++k) {
      const int x = static_cast<int>(points[136 * f + 2 * k]), y = static_cast<int>(points[136 * f + 2 * k + 1]);
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) plot(x + dx, y + dy, 0, 255, 0);
    }
  }
  if (faces > 0 && WritePng(path.c_str(), marked)) std::printf("demo: faces marked in %s\n", path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <root-directory> <input.png> <output.png>\n", argv[0]);
    return 2;
  }
  const char* root = argv[1];
  RgbImage input;
  if (!ReadPng(argv[2], &input)) {
    std::fprintf(stderr, "cannot read %s\n", argv[2]);
    return 1;
  }
  std::printf("demo: %s is %d x %d\n", argv[2], input.width, input.height);

  QMZARSDKSetRootDirectory(root);
  try {
    QMZARSDKInitialization("", "", "");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "demo: models not loaded (%s); rendering without faces\n", error.what());
  }
  QMZARSDKInitOpenglEnvironment(input.width, input.height);
  std::printf("demo: rendering with smoothing 100, whitening 40, ruddy 80 (the defaults)\n");
  QMZARSDKSetShowPerformanceStatic(true);

  RgbImage output;
  const bool rendered = RenderThroughLibrary(input, &output);
  QMZARSDKSetShowPerformanceStatic(false);
  if (!rendered) {
    std::fprintf(stderr, "demo: the frame did not render\n");
    return 1;
  }
  if (!WritePng(argv[3], output)) {
    std::fprintf(stderr, "demo: cannot write %s\n", argv[3]);
    return 1;
  }
  std::printf("demo: result written to %s\n", argv[3]);
  MarkFaces(output, PathWithSuffix(argv[3], "_faces"));

  // Pictures of single effects go beside the output, each from its own file.
  WriteColourFilterSheet(input, argv[3]);
  WriteFaceShapePicture(input, argv[3]);
  WriteStickerPicture(input, argv[3]);
  QMZARSDKCleanUP();
  return 0;
}
