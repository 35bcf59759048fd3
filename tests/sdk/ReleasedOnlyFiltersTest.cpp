/*
 * Renders one noisy 12 x 12 image through eleven of the library's global filters. One test checks
 * that a release sets their GL object names to 0 and that the next render gives the same bytes;
 * the other checks that a draw in BGR order differs from a normal render only in channel order.
 * Filters() sets parameters and hands out pointers to the globals, and both tests loop over its
 * list. The fixture sets up the GL environment before each test body.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/SdkGlobals.h"
#include "tests/filters/FilterTestHelpers.h"
#include "tests/sdk/RoadTestSupport.h"

using namespace testgl;
using namespace filtertest;

namespace {

class ReleasedOnlyFilters : public RoadTest {};

constexpr int kSize = 12;

struct NamedFilter {
  const char* name;
  ZemGPUImgBaseFilter* filter;
};

// The filters the library builds and releases but no stage renders, set away
// from their pass-through defaults where they have any.
std::vector<NamedFilter> Filters() {
  // Written to the globals themselves, so the values must also last through the release: the
  // renders after it do not set them again.
  g_bilateralFilter.distanceNormalizationFactor = 30.0f;
  g_whiteBalanceFilter.temperature = 6500.0f;
  g_whiteBalanceFilter.tint = 2.0f;
  return {{"g_glImgBeautifyFilter", &g_glImgBeautifyFilter},
          {"g_bilateralFilter", &g_bilateralFilter},
          {"g_whiteBalanceFilter", &g_whiteBalanceFilter},
          {"g_3x3TemplateFilter", &g_3x3TemplateFilter},
          {"g_3x3BoxFilter", &g_3x3BoxFilter},
          {"g_3x3GaussFilter", &g_3x3GaussFilter},
          {"g_3x3SharpenFilter", &g_3x3SharpenFilter},
          {"g_5x5TemplateFilter", &g_5x5TemplateFilter},
          {"g_5x5BoxFilter", &g_5x5BoxFilter},
          {"g_5x5GaussFilter", &g_5x5GaussFilter},
          {"g_5x5SharpenFilter", &g_5x5SharpenFilter}};
}

Bytes Image() { return NoisyRgb(kSize, kSize, 170, 120, 100, 30); }

// Draws straight into a target of its own after SetShaderParams(texture,
// false), as a host drawing in BGR order would.
Bytes DrawnInBgrOrder(ZemGPUImgBaseFilter& filter, const Bytes& rgb) {
  const GLuint input = UploadRgb(rgb, kSize, kSize);
  const Bytes drawn = DrawAfterSetShaderParams(filter, input, kSize, kSize, false);
  glDeleteTextures(1, &input);
  return drawn;
}

}  // namespace

TEST_F(ReleasedOnlyFilters, ReleaseAllLeavesNoneOfTheirObjectsAndTheyRebuildTheSamePixels) {
  const Bytes rgb = Image();
  const std::vector<NamedFilter> filters = Filters();
  std::vector<Bytes> before;
  for (const NamedFilter& each : filters) {
    before.push_back(RenderImageThrough(*each.filter, rgb, kSize, kSize));
    // Without a program here, the 0 expected after the release would prove nothing.
    ASSERT_NE(each.filter->program, 0u) << each.name;
  }
  QMZARSDKReleaseAllOpenglResources();
  for (const NamedFilter& each : filters) {
    EXPECT_EQ(each.filter->program, 0u) << each.name;
    EXPECT_EQ(each.filter->frameBuffer.framebuffer, 0u) << each.name;
    EXPECT_EQ(each.filter->frameBuffer.colorTexture, 0u) << each.name;
    EXPECT_EQ(each.filter->frameBuffer.depthRenderbuffer, 0u) << each.name;
  }
  // With names at 0, each filter has to build its objects anew. filters and before share an index,
  // so each result meets its own earlier one.
  for (size_t i = 0; i < filters.size(); ++i)
    EXPECT_EQ(RenderImageThrough(*filters[i].filter, rgb, kSize, kSize), before[i]) << filters[i].name;
}

TEST_F(ReleasedOnlyFilters, EachWritesBgrOrderWhenAsked) {
  const Bytes rgb = Image();
  for (const NamedFilter& each : Filters()) {
    const Bytes rendered = RenderImageThrough(*each.filter, rgb, kSize, kSize);
    const Bytes drawn = DrawnInBgrOrder(*each.filter, rgb);
    // Four bytes a pixel: rendered 170, 120, 100, 255 must be drawn as 100, 120, 170, 255. ASSERT
    // ends the whole test at the first wrong byte.
    for (size_t i = 0; i < rendered.size(); i += 4) {
      ASSERT_EQ(drawn[i], rendered[i + 2]) << each.name << " pixel " << i / 4;
      ASSERT_EQ(drawn[i + 1], rendered[i + 1]) << each.name << " pixel " << i / 4;
      ASSERT_EQ(drawn[i + 2], rendered[i]) << each.name << " pixel " << i / 4;
      ASSERT_EQ(drawn[i + 3], rendered[i + 3]) << each.name << " pixel " << i / 4;
    }
  }
}
