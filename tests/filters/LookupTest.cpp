/*
 * Checks the lookup filter against a CPU model of a 512 x 512 colour table. Table::Apply picks two
 * blue tiles, InTile turns red and green into coordinates, Sample filters bilinearly, and
 * ExpectMatchesTable compares rendered bytes with the outcome. Each test points
 * g_resForShaderDirectory at a folder before its first draw, because the filter takes its table
 * from there and the global keeps what an earlier test left. Further tests cover a table that
 * can't be read and a reload after release.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "filters/ZemGPUImgFairytaleLookupFilter.h"
#include "gpuimg/PngLoader.h"
#include "sdk/SdkGlobals.h"
#include "tests/filters/FilterTestHelpers.h"
#include "tools/ShaderResourceImages.h"

using namespace testgl;
using namespace filtertest;

namespace {

class Lookup : public GLTest {};

constexpr int kSize = 16;
// Bilinear and blue-tile interpolation between 8-bit table entries, then
// 8-bit rounding: two levels.
constexpr int kTolerance = 2;

struct Table {
  ZemImgUtil::Mat image;
  // Sample indexes the data as 512 texels a row, three bytes each, without checking, so the image
  // must have that shape before it is sampled.
  explicit Table(const char* folder) { LoadPngToMat(&image, std::string(folder) + "/fairy_tale.png"); }

  // GL's linear sample of the table at texture coordinates (s, t).
  std::array<float, 3> Sample(float s, float t) const {
    // Texel i has its centre at (i + 0.5) / 512, so s = 0.5 / 512 gives px = 0 and puts the whole
    // horizontal weight on texel 0.
    const float px = s * 512.0f - 0.5f, py = t * 512.0f - 0.5f;
    const int x0 = static_cast<int>(std::floor(px)), y0 = static_cast<int>(std::floor(py));
    const float fx = px - static_cast<float>(x0), fy = py - static_cast<float>(y0);
    std::array<float, 3> out{};
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx) {
        const int x = std::clamp(x0 + dx, 0, 511), y = std::clamp(y0 + dy, 0, 511);
        const float weight = (dx ? fx : 1.0f - fx) * (dy ? fy : 1.0f - fy);
        for (int c = 0; c < 3; ++c) out[c] += weight * static_cast<float>(image.data[(y * 512 + x) * 3 + c]) / 255.0f;
      }
    return out;
  }

  std::array<float, 3> InTile(float tile, float r, float g) const {
    // Tiles lie eight to a row: tile 21 is row 2, column 5, and starts at texel (320, 128).
    const float row = std::floor(tile / 8.0f), column = tile - row * 8.0f;
    // The span is 63 texels, from the centre of a tile's first texel to the centre of its last,
    // which keeps the filtering inside the tile. Red 85 / 255 lands on the tile's texel 21.
    const float span = 0.125f - 1.0f / 512.0f;
    return Sample(column * 0.125f + 0.5f / 512.0f + span * r, row * 0.125f + 0.5f / 512.0f + span * g);
  }

  // The lookup pass on one colour.
  std::array<float, 3> Apply(const float c[3], float blendFactor) const {
    // Blue 200 gives 49.41: tiles 49 and 50, mixed at 0.41. For a whole number floor and ceil name
    // the same tile and the fraction is 0, so blue 255 stays on tile 63, the last one.
    const float blue = c[2] * 63.0f;
    const std::array<float, 3> low = InTile(std::floor(blue), c[0], c[1]);
    const std::array<float, 3> high = InTile(std::ceil(blue), c[0], c[1]);
    const float fraction = blue - std::floor(blue);
    std::array<float, 3> out{};
    for (int k = 0; k < 3; ++k)
      out[k] = c[k] * (1.0f - blendFactor) + (low[k] + (high[k] - low[k]) * fraction) * blendFactor;
    return out;
  }
};

Bytes RenderLookup(ZemGPUImgLookupBaseFilter& filter, const Bytes& rgb, int width, int height, float blendFactor) {
  filter.blendFactor = blendFactor;
  return RenderImageThrough(filter, rgb, width, height);
}

// Takes images of kSize x kSize only, and compares the colour channels but not alpha.
void ExpectMatchesTable(const Bytes& result, const Bytes& rgb, const Table& table, float blendFactor) {
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float c[3] = {UnitAt(rgb, kSize, x, y, 0, 3), UnitAt(rgb, kSize, x, y, 1, 3), UnitAt(rgb, kSize, x, y, 2, 3)};
      const std::array<float, 3> expected = table.Apply(c, blendFactor);
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(ByteAt(result, kSize, x, y, k, 4), StoredByte(expected[k]), kTolerance)
            << PixelText(rgb, kSize, x, y, 3) << " blend " << blendFactor;
    }
}

// The 64 colours whose channels are 0, 85, 170 or 255: they sit exactly on
// table entries (85 / 255 x 63 = 21).
Bytes LatticeColours() {
  // Blue changes fastest: pixel 27 is (85, 170, 255).
  Bytes rgb;
  for (int r = 0; r < 4; ++r)
    for (int g = 0; g < 4; ++g)
      for (int b = 0; b < 4; ++b)
        rgb.insert(rgb.end(), {static_cast<uint8_t>(85 * r), static_cast<uint8_t>(85 * g), static_cast<uint8_t>(85 * b)});
  return rgb;
}

}  // namespace

TEST_F(Lookup, IdentityTableReturnsTheInput) {
  g_resForShaderDirectory = QMZ_IDENTITY_LOOKUP_DIR;
  const Bytes rgb = PatternRgb(kSize, kSize, 3);
  for (float blendFactor : {0.0f, 0.4f, 1.0f}) {
    ZemGPUImgFairytaleLookupFilter filter;
    const Bytes result = RenderLookup(filter, rgb, kSize, kSize, blendFactor);
    // At blend 0 the table has no weight, so the bytes must be equal.
    EXPECT_LE(MaxRgbDifference(result, rgb, 3), blendFactor == 0.0f ? 0 : kTolerance) << blendFactor;
  }
}

TEST_F(Lookup, OurTableReturnsTheTransformOnTheLattice) {
  g_resForShaderDirectory = QMZ_RES_FOR_SHADER_DIR;
  const Bytes rgb = LatticeColours();
  ZemGPUImgFairytaleLookupFilter filter;
  const Bytes result = RenderLookup(filter, rgb, 64, 1, 1.0f);
  for (int i = 0; i < 64; ++i) {
    const float c[3] = {rgb[i * 3] / 255.0f, rgb[i * 3 + 1] / 255.0f, rgb[i * 3 + 2] / 255.0f};
    float transformed[3];
    // The expected values come from the transform function, not from the PNG, so a wrong table
    // fails here. The tests built on Table read the same image as the filter and would agree with
    // it.
    qmzres::FairyTaleTransform(c, transformed);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(result[i * 4 + k], StoredByte(transformed[k]), 1) << PixelText(rgb, 64, i, 0, 3);
  }
}

TEST_F(Lookup, OurTableFollowsTheLookupFormulaBetweenEntries) {
  g_resForShaderDirectory = QMZ_RES_FOR_SHADER_DIR;
  const Table table(QMZ_RES_FOR_SHADER_DIR);
  ASSERT_EQ(table.image.cols, 512);
  ASSERT_EQ(table.image.type, 2);
  const Bytes rgb = PatternRgb(kSize, kSize, 9);
  for (float blendFactor : {0.4f, 1.0f}) {
    ZemGPUImgFairytaleLookupFilter filter;
    ExpectMatchesTable(RenderLookup(filter, rgb, kSize, kSize, blendFactor), rgb, table, blendFactor);
  }
}

// Our table is gentle: at the pipeline's default blend factor a neutral grey
// stays grey and rises by a few levels at most.
TEST_F(Lookup, GreyStaysGreyAtTheDefaultBlendFactor) {
  g_resForShaderDirectory = QMZ_RES_FOR_SHADER_DIR;
  Bytes rgb;
  for (int v = 0; v <= 255; v += 17) rgb.insert(rgb.end(), 3, static_cast<uint8_t>(v));
  const int count = static_cast<int>(rgb.size() / 3);
  ZemGPUImgFairytaleLookupFilter filter;
  const Bytes result = RenderLookup(filter, rgb, count, 1, 0.4f);
  for (int i = 0; i < count; ++i) {
    const int r = result[i * 4], g = result[i * 4 + 1], b = result[i * 4 + 2], in = rgb[i * 3];
    // With the channels within one level of each other, bounding red below nearly bounds the other
    // two.
    EXPECT_LE(std::max({r, g, b}) - std::min({r, g, b}), 1) << in;
    EXPECT_GE(r, in - 1) << in;
    EXPECT_LE(r, in + 4) << in;
  }
}

// A table that cannot be read is reported on every frame and tried again;
// meanwhile the frame passes through unchanged, and once the file can be read
// the next frame uses it.
TEST_F(Lookup, UnreadableTableIsReportedEveryFrameAndLeavesTheFrameUnchanged) {
  // The process id keeps simultaneous runs apart; mkdir fails if the folder already exists, and
  // that ends the test.
  const std::string folder = ::testing::TempDir() + "qmz-lookup-" + std::to_string(getpid());
  const std::string path = folder + "/fairy_tale.png";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  struct Case {
    const char* name;
    const char* contents;  // null: no file
    std::string message;
  };
  const Case cases[] = {
      {"missing", nullptr, "error: couldn't open \"" + path + "\"!\n"},
      {"broken", "not a PNG at all", "error: \"" + path + "\" is not a valid PNG image!\n"},
  };
  g_resForShaderDirectory = folder;
  const Bytes rgb = PatternRgb(kSize, kSize, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The round before leaves a good table at this path, which would hide the next case's failure.
    std::remove(path.c_str());
    // The temporary stream closes at the end of the statement, so the contents are in the file
    // before the filter opens it.
    if (c.contents) std::ofstream(path, std::ios::binary) << c.contents;
    ZemGPUImgFairytaleLookupFilter filter;
    // Both frames use one filter, so the second shows that the failure is reported again.
    for (int frame = 0; frame < 2; ++frame) {
      Bytes result;
      const std::string printed = CaptureStderr([&] { result = RenderLookup(filter, rgb, kSize, kSize, 0.4f); });
      EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
      EXPECT_EQ(filter.lookupTexture, 0u);
      EXPECT_EQ(MaxRgbDifference(result, rgb, 3), 0);
    }
    std::ifstream table(std::string(QMZ_RES_FOR_SHADER_DIR) + "/fairy_tale.png", std::ios::binary);
    std::ofstream(path, std::ios::binary) << table.rdbuf();
    // The same filter object must recover here, with no release in between.
    ExpectMatchesTable(RenderLookup(filter, rgb, kSize, kSize, 0.4f), rgb, Table(QMZ_RES_FOR_SHADER_DIR), 0.4f);
    EXPECT_NE(filter.lookupTexture, 0u);
  }
  std::remove(path.c_str());
  rmdir(folder.c_str());
}

TEST_F(Lookup, ReleaseReadsTheTableAgain) {
  g_resForShaderDirectory = QMZ_IDENTITY_LOOKUP_DIR;
  const Bytes rgb = PatternRgb(kSize, kSize, 6);
  ZemGPUImgFairytaleLookupFilter filter;
  EXPECT_LE(MaxRgbDifference(RenderLookup(filter, rgb, kSize, kSize, 1.0f), rgb, 3), kTolerance);
  filter.ReleaseGLResources();
  EXPECT_EQ(filter.lookupTexture, 0u);
  EXPECT_EQ(filter.program, 0u);

  // The folder changes while the filter holds no table, so the next draw has to match the new one.
  g_resForShaderDirectory = QMZ_RES_FOR_SHADER_DIR;
  ExpectMatchesTable(RenderLookup(filter, rgb, kSize, kSize, 1.0f), rgb, Table(QMZ_RES_FOR_SHADER_DIR), 1.0f);
}
