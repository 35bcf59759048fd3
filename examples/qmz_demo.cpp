// Sample host: renders one photo through the library and writes the result.
//
//   qmz_demo <root-directory> <input.png> <output.png>
//
// The root directory holds the face models and the ResForShader folder.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "sdk/QMZARSDK.h"

namespace {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;  // packed RGB rows, top row first
};

bool ReadPng(const char* path, RgbImage* image) {
  png_image reader;
  std::memset(&reader, 0, sizeof reader);
  reader.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&reader, path)) return false;
  reader.format = PNG_FORMAT_RGB;
  image->width = static_cast<int>(reader.width);
  image->height = static_cast<int>(reader.height);
  image->pixels.resize(PNG_IMAGE_SIZE(reader));
  const bool ok = png_image_finish_read(&reader, nullptr, image->pixels.data(), 0, nullptr) != 0;
  png_image_free(&reader);
  return ok;
}

bool WritePng(const char* path, const RgbImage& image) {
  png_image writer;
  std::memset(&writer, 0, sizeof writer);
  writer.version = PNG_IMAGE_VERSION;
  writer.width = static_cast<png_uint_32>(image.width);
  writer.height = static_cast<png_uint_32>(image.height);
  writer.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&writer, path, 0, image.pixels.data(), 0, nullptr) != 0;
}

// The library reads back the bottom row first; PNG wants the top row first.
void ReverseRows(RgbImage* image) {
  const size_t row = static_cast<size_t>(image->width) * 3;
  for (int top = 0, bottom = image->height - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(image->pixels.begin() + top * row, image->pixels.begin() + (top + 1) * row,
                     image->pixels.begin() + bottom * row);
}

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

  RgbImage output = input;
  const int texture = QMZARSDKRenderImage(input.pixels.data(), input.width, input.height, output.pixels.data());
  QMZARSDKSetShowPerformanceStatic(false);
  if (texture == 0) {
    std::fprintf(stderr, "demo: the frame did not render\n");
    return 1;
  }
  ReverseRows(&output);
  if (!WritePng(argv[3], output)) {
    std::fprintf(stderr, "demo: cannot write %s\n", argv[3]);
    return 1;
  }
  std::printf("demo: result texture %d written to %s\n", texture, argv[3]);
  std::string marked = argv[3];
  marked.insert(marked.size() - (marked.size() > 4 && marked.compare(marked.size() - 4, 4, ".png") == 0 ? 4 : 0),
                "_faces");
  MarkFaces(output, marked);
  QMZARSDKCleanUP();
  return 0;
}
