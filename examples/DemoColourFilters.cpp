/*
 * Renders one photo through each colour filter in turn and joins the halved results into a single
 * PNG. The filter and the sticker switch are settings of the library that outlast a call, so both
 * are put back before the results are checked, and a failed render leaves them restored too.
 */
#include "examples/DemoColourFilters.h"

#include <cstdio>
#include <vector>

#include "sdk/QMZARSDK.h"

namespace {

// In the order of their type numbers.
const char* const kColourFilterIds[] = {"filter_none",      "filter_cool",   "filter_Healthy",  "filter_emerald",
                                        "filter_nostalgia", "filter_crayon", "filter_evergreen"};

// Every 2 x 2 block averaged into one pixel.
RgbImage Halved(const RgbImage& image) {
  // An odd last column or row is dropped: 641 x 481 becomes 320 x 240.
  RgbImage half;
  half.width = image.width / 2;
  half.height = image.height / 2;
  half.pixels.resize(static_cast<size_t>(half.width) * half.height * 3);
  for (int y = 0; y < half.height; ++y)
    for (int x = 0; x < half.width; ++x)
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx)
            sum += image.pixels[((static_cast<size_t>(2 * y + dy)) * image.width + 2 * x + dx) * 3 + c];
        // Adding 2 rounds to the nearest value: 10, 10, 11 and 11 sum to 42, and 44 / 4 gives 11
        // where plain division would give 10.
        half.pixels[(static_cast<size_t>(y) * half.width + x) * 3 + c] = static_cast<unsigned char>((sum + 2) / 4);
      }
  return half;
}

}  // namespace

bool WriteColourFilterSheet(const RgbImage& photo, const std::string& outputPath) {
  // The colours only: no sticker over the face.
  QMZARSDKSetShowStickerPapers(false);
  std::vector<RgbImage> results;
  for (const char* id : kColourFilterIds) {
    QMZARSDKChangeFilter(id);
    RgbImage output;
    // Leaves the loop with fewer results than filters, which the size test below reports once the
    // settings are restored.
    if (!RenderThroughLibrary(photo, &output)) break;
    results.push_back(Halved(output));
  }
  QMZARSDKChangeFilter("filter_none");
  QMZARSDKSetShowStickerPapers(true);
  if (results.size() != std::size(kColourFilterIds)) {
    std::fprintf(stderr, "demo: the colour filters did not render\n");
    return false;
  }
  // Pointers into results, which must not grow from here on.
  std::vector<const RgbImage*> row;
  for (const RgbImage& result : results) row.push_back(&result);
  const std::string path = SiblingPath(outputPath, "demo_colour_filters.png");
  if (!WritePng(path.c_str(), SideBySide(row, 4))) {
    std::fprintf(stderr, "demo: cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("demo: colour filters side by side in %s\n", path.c_str());
  return true;
}
