/*
 * Wraps the library's render call for the sample pictures and builds the names of files written
 * beside the output.
 */
#include "examples/DemoImage.h"

#include "sdk/QMZARSDK.h"

// Copying the input gives the output its size and a buffer of the right length for the read-back,
// whose rows are then turned over.
bool RenderThroughLibrary(const RgbImage& input, RgbImage* output) {
  *output = input;
  const int texture = QMZARSDKRenderImage(input.pixels.data(), input.width, input.height, output->pixels.data());
  if (texture == 0) return false;
  ReverseRows(output);
  return true;
}

std::string PathWithSuffix(const std::string& path, const std::string& suffix) {
  const bool png = path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0;
  std::string result = path;
  // A path without ".png" gets the suffix at its end.
  result.insert(result.size() - (png ? 4 : 0), suffix);
  return result;
}

std::string SiblingPath(const std::string& path, const std::string& name) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? name : path.substr(0, slash + 1) + name;
}
