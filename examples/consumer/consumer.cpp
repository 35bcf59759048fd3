// A host built against the installed library: renders a photo with the
// default settings from the installed resources and writes the result.
//
//   qmzarsdk_consumer <input.png> <output.png>
//
// Exits with 0 when the frame rendered and at least one face was found.
#include <QMZARSDK/QMZARSDK.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

#ifndef QMZARSDK_RESOURCE_DIR
#error "define QMZARSDK_RESOURCE_DIR: the CMake package's QMZARSDK_RESOURCE_DIR or pkg-config's resourcedir"
#endif

namespace {

struct Photo {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
};

bool Load(const char* path, Photo* photo) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path)) return false;
  png.format = PNG_FORMAT_RGB;
  photo->width = static_cast<int>(png.width);
  photo->height = static_cast<int>(png.height);
  photo->rgb.resize(PNG_IMAGE_SIZE(png));
  return png_image_finish_read(&png, nullptr, photo->rgb.data(), 0, nullptr) != 0;
}

// The library reads the frame back bottom row first: a negative stride has
// libpng write the rows the other way round.
bool SaveBottomUp(const char* path, const Photo& photo) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(photo.width);
  png.height = static_cast<png_uint_32>(photo.height);
  png.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&png, path, 0, photo.rgb.data(), -3 * photo.width, nullptr) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <input.png> <output.png>\n", argv[0]);
    return 2;
  }
  Photo input;
  if (!Load(argv[1], &input)) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  QMZARSDKSetRootDirectory(QMZARSDK_RESOURCE_DIR);
  try {
    QMZARSDKInitialization("", "", "");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "face models not loaded from %s: %s\n", QMZARSDK_RESOURCE_DIR, error.what());
    return 1;
  }
  if (!QMZARSDKInitOpenglEnvironment(input.width, input.height)) return 1;

  Photo output = input;
  const int texture = QMZARSDKRenderImage(input.rgb.data(), input.width, input.height, output.rgb.data());
  std::vector<float> rects(4 * 64), points(136 * 64);  // room for 64 faces: the exports take no size
  const int faces = texture != 0 ? QMZARSDKGetFaceRectAndLandmarks(rects.data(), points.data()) : 0;
  QMZARSDKCleanUP();
  if (texture == 0) {
    std::fprintf(stderr, "the frame did not render\n");
    return 1;
  }
  if (!SaveBottomUp(argv[2], output)) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  std::printf("consumer: %d face(s) found, result in %s\n", faces, argv[2]);
  return faces > 0 ? 0 : 1;
}
