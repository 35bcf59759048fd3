/*
 * Writes small PNG files to the temporary folder, loads them and compares the resulting pixels, or
 * the message printed on failure. WritePng encodes a PngSpec through libpng, while
 * WriteClaimingPng assembles chunks by hand to state sizes that the data does not back up. Both
 * return a path that goes to the loader, and MatBytes turns the loaded image into a vector for
 * comparison. The row-order test also sends an image through a GL texture, so it sets up and tears
 * down the SDK's GL environment itself.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "gpuimg/PngLoader.h"
#include "gpuimg/ZemImgUtil.h"
#include "sdk/QMZARSDK.h"
#include "tests/support/GLTestSupport.h"

namespace {

// What a test PNG holds, in the file's own terms.
struct PngSpec {
  int width;
  int height;
  int colorType;
  int bitDepth;
  // The size must be a multiple of height, since WritePng divides one by the other to find the row
  // stride. Rows of less than 8 bits per pixel are padded to whole bytes.
  std::vector<uint8_t> rows;  // packed rows as the file stores them
  std::vector<png_color> palette;
  std::vector<png_byte> transparency;  // palette alphas, or one gray/RGB key
  double gamma = 0.0;                  // 0: no gAMA chunk
};

std::string TempPath(const std::string& name) {
  // The process id keeps test runs going on at the same time apart; within one run, reusing a name
  // overwrites the earlier file.
  return ::testing::TempDir() + "png_" + std::to_string(::getpid()) + "_" + name;
}

std::string WritePng(const std::string& name, const PngSpec& spec) {
  const std::string path = TempPath(name);
  FILE* file = std::fopen(path.c_str(), "wb");
  // The null arguments leave libpng's own error and warning handlers in place.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colorType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!spec.palette.empty()) png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
  if (!spec.transparency.empty()) {
    // The tRNS chunk has two forms: a palette image lists one alpha per palette entry, other
    // images name one fully transparent colour.
    if (spec.colorType == PNG_COLOR_TYPE_PALETTE) {
      png_set_tRNS(png, info, spec.transparency.data(), static_cast<int>(spec.transparency.size()), nullptr);
    } else {
      png_color_16 key{};
      // A single value serves as the gray key; three values are the red, green and blue of an RGB
      // key. Each is one byte, so keys here suit samples of up to 8 bits.
      key.gray = key.red = spec.transparency[0];
      key.green = spec.transparency.size() > 1 ? spec.transparency[1] : 0;
      key.blue = spec.transparency.size() > 2 ? spec.transparency[2] : 0;
      png_set_tRNS(png, info, nullptr, 0, &key);
    }
  }
  if (spec.gamma > 0.0) png_set_gAMA(png, info, spec.gamma);
  // Writes the header and the optional chunks, so the settings above have to be made first.
  png_write_info(png, info);
  // For the 3 x 2 one-bit image, 2 bytes over 2 rows give 1 byte per row.
  const size_t rowBytes = spec.rows.size() / spec.height;
  for (int y = 0; y < spec.height; ++y)
    png_write_row(png, const_cast<png_bytep>(spec.rows.data() + y * rowBytes));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes the buffered output, which must reach the file before the loader opens the
  // returned path.
  std::fclose(file);
  return path;
}

std::string WriteBytes(const std::string& name, const std::string& bytes) {
  const std::string path = TempPath(name);
  // The temporary stream closes at the end of this statement, so the bytes are written before the
  // path is returned.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// Appends one PNG chunk: data length, four-letter type, data, then checksum. The length counts the
// data alone, but the checksum covers type and data together.
void PutChunk(std::string* file, const char* type, const std::string& data) {
  const uint32_t length = static_cast<uint32_t>(data.size());
  // PNG stores integers with the highest byte first, so a 13-byte header gets the length bytes 0,
  // 0, 0, 13.
  for (int shift = 24; shift >= 0; shift -= 8) file->push_back(static_cast<char>(length >> shift));
  const std::string typed = type + data;
  *file += typed;
  const uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
  for (int shift = 24; shift >= 0; shift -= 8) file->push_back(static_cast<char>(crc >> shift));
}

// A PNG file whose header claims width x height (8-bit RGB) over a few bytes
// of image data: all a hostile file needs to ask for a huge buffer.
std::string WriteClaimingPng(const std::string& name, uint32_t width, uint32_t height) {
  std::string header;
  for (uint32_t side : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) header.push_back(static_cast<char>(side >> shift));
  // The explicit length is needed because the zero bytes would otherwise end the string early. The
  // five bytes are bit depth 8, colour type 2 for RGB, and zero for compression, filter and
  // interlace method.
  header += std::string("\x08\x02\x00\x00\x00", 5);
  std::string file("\x89PNG\r\n\x1a\n", 8);
  PutChunk(&file, "IHDR", header);
  // These zeros are not a valid zlib stream, so a loader that started decoding would fail with a
  // different message than the size one.
  PutChunk(&file, "IDAT", std::string(64, '\0'));
  PutChunk(&file, "IEND", "");
  return WriteBytes(name, file);
}

// Takes all dataSize bytes, so comparing the result also catches padding between rows.
std::vector<uint8_t> MatBytes(const ZemImgUtil::Mat& m) { return std::vector<uint8_t>(m.data, m.data + m.dataSize); }

}  // namespace

TEST(PngLoader, OneBitGrayExpandsToPackedRgb) {
  // 3 x 2 pixels, 1 bit each: rows 101 and 010, padded to a byte per row.
  const PngSpec spec{3, 2, PNG_COLOR_TYPE_GRAY, 1, {0xA0, 0x40}, {}, {}};
  ZemImgUtil::Mat m;
  LoadPngToMat(&m, WritePng("gray1.png", spec));
  ASSERT_EQ(m.rows, 2);
  ASSERT_EQ(m.cols, 3);
  EXPECT_EQ(m.type, 2);
  EXPECT_EQ(m.dataSize, 18);
  // A set bit becomes 255 in all three channels. 0xA0 starts with bits 101 and 0x40 with 010; the
  // low five bits of each byte are padding.
  const std::vector<uint8_t> expected = {255, 255, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0};
  EXPECT_EQ(MatBytes(m), expected);
}

TEST(PngLoader, GrayWithAlphaGivesRgbaRowsOfFourBytesPerPixel) {
  PngSpec spec{5, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {}, {}, {}};
  // Pixel i gets gray 20 * i and alpha 255 - i, so gray and alpha cannot be mistaken for each
  // other.
  for (int i = 0; i < 10; ++i) {
    spec.rows.push_back(static_cast<uint8_t>(20 * i));
    spec.rows.push_back(static_cast<uint8_t>(255 - i));
  }
  ZemImgUtil::Mat m;
  LoadPngToMat(&m, WritePng("grayalpha.png", spec));
  ASSERT_EQ(m.type, 3);
  // Five RGBA pixels take 20 bytes, and the two rows follow each other without a gap.
  ASSERT_EQ(m.dataSize, 2 * 20);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(m.data[4 * i], 20 * i);
    EXPECT_EQ(m.data[4 * i + 2], 20 * i);
    EXPECT_EQ(m.data[4 * i + 3], 255 - i);
  }
}

TEST(PngLoader, PaletteWithTransparencyGivesRgba) {
  // Only palette entry 0 has an alpha. Entries beyond the end of the list are opaque, which is why
  // the second pixel expects 255.
  PngSpec spec{2, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1}, {{10, 20, 30}, {40, 50, 60}}, {128}};
  ZemImgUtil::Mat m;
  LoadPngToMat(&m, WritePng("palette_trns.png", spec));
  ASSERT_EQ(m.type, 3);
  const std::vector<uint8_t> expected = {10, 20, 30, 128, 40, 50, 60, 255};
  EXPECT_EQ(MatBytes(m), expected);
}

TEST(PngLoader, LowDepthPaletteWithoutTransparencyGivesRgb) {
  // 0x1B is 00 01 10 11 in binary: four 2-bit indices read from the high end, choosing palette
  // entries 0 to 3 in order.
  PngSpec spec{4, 1, PNG_COLOR_TYPE_PALETTE, 2, {0x1B}, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}, {}};
  ZemImgUtil::Mat m;
  LoadPngToMat(&m, WritePng("palette2.png", spec));
  ASSERT_EQ(m.type, 2);
  const std::vector<uint8_t> expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  EXPECT_EQ(MatBytes(m), expected);
}

TEST(PngLoader, RgbWithAColourKeyGivesRgba) {
  PngSpec spec{2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 7, 8, 9}, {}, {7, 8, 9}};
  ZemImgUtil::Mat m;
  LoadPngToMat(&m, WritePng("rgb_key.png", spec));
  ASSERT_EQ(m.type, 3);
  // The second pixel equals the key, so its alpha is 0, yet its colour bytes are kept.
  const std::vector<uint8_t> expected = {1, 2, 3, 255, 7, 8, 9, 0};
  EXPECT_EQ(MatBytes(m), expected);
}

TEST(PngLoader, SixteenBitSamplesAreCutToEight) {
  PngSpec spec{1, 1, PNG_COLOR_TYPE_RGB, 16, {0x12, 0x34, 0xAB, 0xCD, 0xFF, 0x00}, {}, {}};
  ZemImgUtil::Mat m;
  LoadPngToMat(&m, WritePng("rgb16.png", spec));
  ASSERT_EQ(m.type, 2);
  // Samples are stored high byte first and the low byte is dropped. The last one tells cutting
  // from rescaling: 0xFF00 / 257 would round to 254, not 255.
  const std::vector<uint8_t> expected = {0x12, 0xAB, 0xFF};
  EXPECT_EQ(MatBytes(m), expected);
}

TEST(PngLoader, GammaIsCorrectedOnlyWhenTheFileStatesOne) {
  const std::vector<uint8_t> samples = {0, 64, 128, 192, 255, 100};
  PngSpec plain{2, 1, PNG_COLOR_TYPE_RGB, 8, samples, {}, {}};
  PngSpec display = plain;
  // A file gamma of 1 / 2.2 already suits a 2.2 display, so correction should leave the samples
  // nearly as they were.
  display.gamma = 1.0 / 2.2;
  PngSpec linear = plain;
  linear.gamma = 1.0;

  ZemImgUtil::Mat a, b, c;
  LoadPngToMat(&a, WritePng("nogamma.png", plain));
  LoadPngToMat(&b, WritePng("gamma045.png", display));
  LoadPngToMat(&c, WritePng("gamma1.png", linear));
  // Without a gAMA chunk the bytes must come through exactly; the corrected images are allowed a
  // small rounding error.
  EXPECT_EQ(MatBytes(a), samples);
  for (size_t i = 0; i < samples.size(); ++i) EXPECT_NEAR(b.data[i], samples[i], 1) << i;
  // A linear file brightens its mid-tones for a 2.2 display: 128 -> ~186.
  EXPECT_NEAR(c.data[2], 255.0 * std::pow(128.0 / 255.0, 1.0 / 2.2), 2.0);
}

TEST(PngLoader, TheFilesFirstRowIsRowZeroOfTheImageAndTheTexture) {
  // Three RGB pixels make a 9-byte row, which is not a multiple of GL's default 4-byte row
  // alignment, so an upload that ignored this would shear the picture.
  const int width = 3, height = 4;
  const testgl::Bytes rgb = testgl::PatternRgb(width, height);
  PngSpec spec{width, height, PNG_COLOR_TYPE_RGB, 8, rgb, {}, {}};
  ZemImgUtil::Mat m;
  LoadPngToMat(&m, WritePng("rows.png", spec));
  EXPECT_EQ(MatBytes(m), rgb);

  // The GL environment has to exist before MatToTexture runs; loading the file above does not
  // touch it.
  ASSERT_TRUE(QMZARSDKInitOpenglEnvironment(8, 8));
  GLuint texture = 0;
  ZemImgUtil::MatToTexture(&m, &texture);
  EXPECT_EQ(testgl::RgbaToRgbBytes(testgl::ReadTextureRgba(texture, width, height)), rgb);
  QMZARSDKDestroyOpenglEnvironment();
}

TEST(PngLoader, ReportsMissingAndNonPngFilesAndLeavesTheImageEmpty) {
  struct Case {
    std::string path;
    std::string message;
  };
  const std::string missing = TempPath("does_not_exist.png");
  const std::string text = WriteBytes("text.png", "this is a text file, not a picture\n");
  // Four bytes are fewer than the 8-byte PNG signature, so this covers a file that ends during the
  // signature check.
  const std::string shortFile = WriteBytes("short.png", "\x89PNG");
  // Opening a FIFO for reading would wait for a writer forever.
  const std::string fifo = TempPath("fifo.png");
  ::unlink(fifo.c_str());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = ::testing::TempDir();
  // The FIFO, the folder and the device exist but are not regular files, and they are reported
  // like a missing file. Only regular files with the wrong contents get the message about an
  // invalid PNG.
  const Case cases[] = {{missing, "error: couldn't open \"" + missing + "\"!\n"},
                        {text, "error: \"" + text + "\" is not a valid PNG image!\n"},
                        {shortFile, "error: \"" + shortFile + "\" is not a valid PNG image!\n"},
                        {fifo, "error: couldn't open \"" + fifo + "\"!\n"},
                        {folder, "error: couldn't open \"" + folder + "\"!\n"},
                        {"/dev/zero", "error: couldn't open \"/dev/zero\"!\n"}};
  for (const Case& c : cases) {
    ZemImgUtil::Mat m;
    const std::string printed = testgl::CaptureStderr([&] { LoadPngToMat(&m, c.path); });
    EXPECT_EQ(printed, c.message);
    EXPECT_EQ(m.rows, 0);
    EXPECT_EQ(m.data, nullptr);
  }
  ::unlink(fifo.c_str());
}

// The header is checked before anything is allocated: a file of a few bytes
// claiming a million pixels a side must not take the host's memory.
TEST(PngLoader, RefusesImagesBeyondItsSizeLimitsBeforeDecoding) {
  struct Case {
    uint32_t width, height;
  };
  // Covers a side that is one too long in each direction as well as too many pixels overall.
  const Case refused[] = {{1000000, 1000000}, {kMaxPngSide + 1, 1}, {1, kMaxPngSide + 1}, {4097, 4096}, {23200, 23200}};
  for (const Case& c : refused) {
    const std::string path = WriteClaimingPng("claims.png", c.width, c.height);
    ZemImgUtil::Mat m;
    const std::string printed = testgl::CaptureStderr([&] { LoadPngToMat(&m, path); });
    // The message repeats the width and height claimed in the header, which shows that the header
    // was read before the refusal.
    EXPECT_EQ(printed, "error: \"" + path + "\" is too large a PNG image (" + std::to_string(c.width) + " x " +
                           std::to_string(c.height) + ")!\n");
    EXPECT_EQ(m.data, nullptr);
  }
  // The limits themselves load: a row as long as a side may be.
  PngSpec longRow{static_cast<int>(kMaxPngSide), 1, PNG_COLOR_TYPE_GRAY, 8,
                  std::vector<uint8_t>(kMaxPngSide, 7), {}, {}};
  ZemImgUtil::Mat m;
  LoadPngToMat(&m, WritePng("long_row.png", longRow));
  EXPECT_EQ(m.cols, static_cast<int>(kMaxPngSide));
  EXPECT_EQ(m.rows, 1);
  // 4096 x 4096 is 16,777,216 pixels and passes; one more row makes 16,781,312 and is refused. The
  // last pair would wrap to 1 if multiplied in 32 bits and so look tiny.
  const struct {
    unsigned long width, height;
    bool within;
  } sizes[] = {{kMaxPngSide, 1024, true}, {4096, 4096, true}, {4096, 4097, false}, {kMaxPngSide + 1, 1, false},
               {0xFFFFFFFFUL, 0xFFFFFFFFUL, false}};
  for (const auto& size : sizes)
    EXPECT_EQ(PngSizeWithinLimits(size.width, size.height), size.within) << size.width << " x " << size.height;
}

TEST(PngLoader, ATruncatedFileFailsAfterLibpngsMessage) {
  PngSpec spec{64, 64, PNG_COLOR_TYPE_RGB, 8, testgl::PatternRgb(64, 64), {}, {}};
  std::ifstream in(WritePng("whole.png", spec), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Half of the file still holds the whole signature, so loading gets past that check and fails
  // later, inside libpng.
  const std::string cut = WriteBytes("cut.png", bytes.substr(0, bytes.size() / 2));
  // Starting from a non-null value that is never dereferenced proves that the null comes from the
  // call itself.
  PngImage* image = reinterpret_cast<PngImage*>(1);
  const std::string printed = testgl::CaptureStderr([&] { image = LoadPngImage(cut.c_str()); });
  EXPECT_EQ(image, nullptr);
  // The wording belongs to libpng and may differ between its versions, so only its presence is
  // checked.
  EXPECT_FALSE(printed.empty());
}

TEST(PngLoader, ColourTypesMapToGlFormats) {
  struct Case {
    int colorType;
    GLenum format;
    int channels;
  };
  // These are the PNG colour type codes for gray, RGB, gray with alpha, and RGBA.
  const Case cases[] = {{0, GL_LUMINANCE, 1}, {2, GL_RGB, 3}, {4, GL_LUMINANCE_ALPHA, 2}, {6, GL_RGBA, 4}};
  for (const Case& c : cases) {
    PngImage image;
    PngColorTypeToGLFormat(c.colorType, &image);
    EXPECT_EQ(image.glFormat, c.format);
    EXPECT_EQ(image.channels, c.channels);
  }
  PngImage untouched;
  // Arbitrary marker values: colour type 3, the palette type, has no entry in the mapping, so both
  // fields must keep them.
  untouched.glFormat = 123;
  untouched.channels = 9;
  PngColorTypeToGLFormat(3, &untouched);
  EXPECT_EQ(untouched.glFormat, 123u);
  EXPECT_EQ(untouched.channels, 9);
}
