/*
 * Checks the Mat pixel buffer and the helpers around it against small images whose bytes are
 * worked out by hand. Mat tests fill an image through Create or the constructor, run one
 * operation, then compare shape fields and raw bytes. The resize and repacking tests call free
 * functions on plain vectors and arrays. Just the texture-limit test needs GL, so it runs on a
 * GLTest fixture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gpuimg/ZemImgUtil.h"
#include "tests/support/GLTestSupport.h"

using ZemImgUtil::Mat;

TEST(Mat, EmptyImageDefaults) {
  Mat m;
  EXPECT_EQ(m.rows, 0);
  EXPECT_EQ(m.cols, 0);
  EXPECT_EQ(m.type, 3);
  EXPECT_EQ(m.channels, 4);
  EXPECT_EQ(m.bytesPerChannel, 1);
  EXPECT_TRUE(m.isByte);
  EXPECT_EQ(m.data, nullptr);
  EXPECT_EQ(m.dataSize, 0);
}

TEST(Mat, TypeCodesGiveChannelsAndElementSize) {
  struct Case {
    int type, channels, bytesPerChannel;
    bool isByte;
  };
  // Codes 0 to 3 mean code + 1 byte channels, and 4 to 7 mean code - 3 four-byte channels. Codes
  // outside that range, here 9 and -1, get the layout of type 3.
  const Case cases[] = {{0, 1, 1, true},  {1, 2, 1, true},  {2, 3, 1, true},  {3, 4, 1, true},
                        {4, 1, 4, false}, {5, 2, 4, false}, {6, 3, 4, false}, {7, 4, 4, false},
                        {9, 4, 1, true},  {-1, 4, 1, true}};
  for (const Case& c : cases) {
    Mat m;
    m.Create(2, 3, c.type);
    EXPECT_EQ(m.channels, c.channels) << "type " << c.type;
    EXPECT_EQ(m.bytesPerChannel, c.bytesPerChannel) << "type " << c.type;
    EXPECT_EQ(m.isByte, c.isByte) << "type " << c.type;
    // The code is stored as given even when it is out of range, so type 9 stays 9 beside a type 3
    // layout.
    EXPECT_EQ(m.type, c.type);
    // 6 is the 2 x 3 pixel count; type 6, for example, needs 6 * 3 * 4 = 72 bytes.
    EXPECT_EQ(m.dataSize, 6 * c.channels * c.bytesPerChannel);
  }
}

TEST(Mat, CreateReusesTheBufferOnlyForAnEqualByteSize) {
  // 27 bytes fill the largest shape used, 3 x 3 x 3; the 18-byte shapes read just the front part.
  // The two value ranges do not overlap, so leftovers of a would show after copying b.
  std::vector<unsigned char> a(27), b(27);
  for (int i = 0; i < 27; ++i) {
    a[i] = static_cast<unsigned char>(i);
    b[i] = static_cast<unsigned char>(100 + i);
  }
  Mat m;
  m.Create(2, 3, 2, a.data());
  ASSERT_EQ(m.dataSize, 18);
  EXPECT_EQ(std::memcmp(m.data, a.data(), 18), 0);
  unsigned char* first = m.data;

  // 2 x 3 and 3 x 2 both take 18 bytes, so the shape changes while the allocation stays.
  m.Create(3, 2, 2, b.data());
  EXPECT_EQ(m.data, first);
  EXPECT_EQ(m.rows, 3);
  EXPECT_EQ(m.cols, 2);
  EXPECT_EQ(std::memcmp(m.data, b.data(), 18), 0);

  m.Create(3, 2, 2);  // same size again: zero-filled in place
  EXPECT_EQ(m.data, first);
  for (int i = 0; i < 18; ++i) EXPECT_EQ(m.data[i], 0);

  // The pointer is not compared here, because a new allocation may land on the old address.
  m.Create(3, 3, 2, a.data());
  EXPECT_EQ(m.dataSize, 27);
  EXPECT_EQ(std::memcmp(m.data, a.data(), 27), 0);
}

TEST(Mat, FourArgumentConstructorMakesADeepCopy) {
  unsigned char src[6] = {1, 2, 3, 4, 5, 6};
  Mat m(1, 2, 2, src);
  // Changing the source after construction shows whether m still points into it.
  src[0] = 99;
  EXPECT_EQ(m.data[0], 1);
  EXPECT_EQ(m.data[5], 6);
}

TEST(Mat, SwapRBExchangesFirstAndThirdChannelAndIsItsOwnInverse) {
  const unsigned char rgba[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  Mat m(1, 2, 3, rgba);
  m.SwapRB();
  // Within each pixel bytes 0 and 2 trade places, while green and alpha stay where they are.
  const unsigned char swapped[8] = {3, 2, 1, 4, 7, 6, 5, 8};
  EXPECT_EQ(std::memcmp(m.data, swapped, 8), 0);
  m.SwapRB();
  EXPECT_EQ(std::memcmp(m.data, rgba, 8), 0);
}

TEST(Mat, SwapRBRefusesOneAndTwoChannelImages) {
  const unsigned char gray[4] = {1, 2, 3, 4};
  // Type 1 has two channels, so 2 x 1 x 2 uses all four bytes and there is no third channel to
  // exchange.
  Mat m(2, 1, 1, gray);
  const std::string printed = testgl::CaptureStdout([&] { m.SwapRB(); });
  // The match is exact, including the spelling and the absence of a newline.
  EXPECT_EQ(printed, "unpoorted format convertion!!");
  EXPECT_EQ(std::memcmp(m.data, gray, 4), 0);
}

TEST(Mat, FlipRowsMirrorsRowsAndKeepsTheMiddleOne) {
  const unsigned char rows[9] = {1, 1, 1, 2, 2, 2, 3, 3, 3};
  // Each row is one 3-byte pixel; with three rows the middle one has no partner to trade with.
  Mat m(3, 1, 2, rows);
  m.FlipRows();
  const unsigned char flipped[9] = {3, 3, 3, 2, 2, 2, 1, 1, 1};
  EXPECT_EQ(std::memcmp(m.data, flipped, 9), 0);
  m.FlipRows();
  EXPECT_EQ(std::memcmp(m.data, rows, 9), 0);
}

// A shape whose byte count would not fit dataSize's 32 bits (or has a
// negative side) gives an empty image rather than a short buffer; neither
// form of Create reads from src then.
TEST(Mat, ShapesWhoseByteSizeCannotBeHeldGiveAnEmptyImage) {
  struct Case {
    int rows, cols, type;
  };
  // 23200 x 23200 x 4 is 2,152,960,000, just over the signed 32-bit maximum of 2,147,483,647.
  // 65536 x 32768 x 2 is 2^32, which would wrap to 0. -2 x -3 gives a harmless-looking product of
  // 6, so the sides must be tested before they are multiplied.
  const Case cases[] = {{23200, 23200, 3}, {46341, 46341, 0}, {65536, 32768, 1}, {2147483647, 2, 0},
                        {-2, -3, 2},       {4, -1, 3},        {1 << 16, 1 << 16, 7}};
  const unsigned char src[4] = {1, 2, 3, 4};
  for (const Case& c : cases) {
    for (bool copying : {false, true}) {
      Mat m;
      // Starting from a filled 2 x 2 image shows that a refused shape also clears what was there
      // before.
      m.Create(2, 2, 0, src);
      if (copying)
        m.Create(c.rows, c.cols, c.type, src);
      else
        m.Create(c.rows, c.cols, c.type);
      EXPECT_EQ(m.rows, 0) << c.rows << " x " << c.cols;
      EXPECT_EQ(m.cols, 0) << c.rows << " x " << c.cols;
      EXPECT_EQ(m.dataSize, 0) << c.rows << " x " << c.cols;
      // The requested type is kept even though the image is empty.
      EXPECT_EQ(m.type, c.type);
    }
  }
  Mat large;  // a large byte count that fits is still made
  large.Create(1, 1 << 20, 7);
  // 2^20 pixels of four 4-byte channels make 16 << 20 bytes.
  EXPECT_EQ(large.dataSize, 16 << 20);
}

class MatUpload : public testgl::GLTest {};

// GL refuses a texture past its size limit and would leave an empty one.
TEST_F(MatUpload, AnImageBeyondTheTextureLimitIsNotUploaded) {
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  for (bool wide : {true, false}) {
    Mat image;
    // One side is a single pixel, so the image passes the limit with only (maxSize + 1) * 3 bytes.
    image.Create(wide ? 1 : maxSize + 1, wide ? maxSize + 1 : 1, 2);
    GLuint texture = 0;
    EXPECT_EQ(ZemImgUtil::MatToTexture(&image, &texture), -1);
    EXPECT_EQ(texture, 0u);
    // No pending GL error may be left for a later glGetError call to pick up.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

namespace {

// Which source column each destination column of a one-row resize takes.
std::vector<int> ResizedColumns(int srcWidth, int dstWidth) {
  std::vector<unsigned char> src(srcWidth), dst(dstWidth);
  // Each source byte holds its own column number, so the output names the column taken. Columns
  // 256 apart look alike because only the low 8 bits fit.
  for (int x = 0; x < srcWidth; ++x) src[x] = static_cast<unsigned char>(x & 0xFF);
  ZemImgUtil::ResizeNearest(src.data(), dst.data(), srcWidth, 1, dstWidth, 1, 1);
  return std::vector<int>(dst.begin(), dst.end());
}

}  // namespace

TEST(ResizeNearest, TakesSourcePositionsInSinglePrecision) {
  EXPECT_EQ(ResizedColumns(4, 2), (std::vector<int>{0, 2}));
  // Positions are cut down, not rounded: column 3 maps to 3 / 4 * 2 = 1.5 and takes column 1.
  EXPECT_EQ(ResizedColumns(2, 4), (std::vector<int>{0, 0, 1, 1}));
  // 21 / 640 * 1920 rounds to just under 63 in single precision.
  EXPECT_EQ(ResizedColumns(1920, 640)[21], 62);
}

TEST(ResizeNearest, ResizesRowsAndColumnsOfMultiChannelImages) {
  // 4 x 4 RGB, pixel value = 10 * row + column in every channel.
  std::vector<unsigned char> src(4 * 4 * 3), dst(2 * 2 * 3);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      for (int k = 0; k < 3; ++k) src[(y * 4 + x) * 3 + k] = static_cast<unsigned char>(10 * y + x);
  EXPECT_TRUE(ZemImgUtil::ResizeNearest(src.data(), dst.data(), 4, 4, 2, 2, 3));
  // Destination pixel (1, 1) comes from source row 2, column 2, hence 22.
  const unsigned char expected[4] = {0, 2, 20, 22};
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(dst[i * 3 + k], expected[i]);
}

TEST(RgbaToRgb, DropsTheFourthByte) {
  const unsigned char rgba[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  unsigned char rgb[6] = {};
  EXPECT_TRUE(ZemImgUtil::RgbaToRgb(rgba, rgb, 2, 1));
  const unsigned char expected[6] = {1, 2, 3, 5, 6, 7};
  EXPECT_EQ(std::memcmp(rgb, expected, 6), 0);
  // An empty shape counts as success, not as an error.
  EXPECT_TRUE(ZemImgUtil::RgbaToRgb(rgba, rgb, 0, 5));
}

// Rows of 3-byte pixels to 4-byte ones and back, in either row order, with or
// without red and blue exchanged, one to five pixels wide: every pixel lands
// where it belongs and nothing is written past the last one.
TEST(RowRepack, ThreeAndFourBytePixelsInEitherRowOrder) {
  for (int width = 1; width <= 5; ++width)
    for (bool reverse : {false, true}) {
      const int height = 3;
      const size_t pixels = static_cast<size_t>(width) * height;
      std::vector<unsigned char> rgb(pixels * 3);
      // Multiplying by the odd number 7 keeps all values distinct modulo 256 for the 45 bytes at
      // most used here, so a misplaced byte cannot match by chance.
      for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<unsigned char>(i * 7 + 1);
      // The one extra byte is a guard that must still be 0xEE afterwards.
      std::vector<unsigned char> rgba(pixels * 4 + 1, 0xEE);
      ZemImgUtil::RgbToRgbaRows(rgb.data(), rgba.data(), width, height, reverse);
      EXPECT_EQ(rgba.back(), 0xEE) << "past the end";
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          const int from = reverse ? height - 1 - y : y;
          for (int c = 0; c < 3; ++c)
            EXPECT_EQ(rgba[(y * width + x) * 4 + c], rgb[(from * width + x) * 3 + c]) << width << reverse;
          EXPECT_EQ(rgba[(y * width + x) * 4 + 3], 255);
        }
      for (bool swap : {false, true}) {
        std::vector<unsigned char> back(pixels * 3 + 1, 0xEE);
        // Passing the same reverse flag again undoes the first reversal, so back is compared with
        // rgb in its original row order.
        ZemImgUtil::RgbaToRgbRows(rgba.data(), back.data(), width, height, reverse, swap);
        EXPECT_EQ(back.back(), 0xEE) << "past the end";
        for (size_t i = 0; i < pixels; ++i)
          for (int c = 0; c < 3; ++c) EXPECT_EQ(back[i * 3 + c], rgb[i * 3 + (swap ? 2 - c : c)]) << width << swap;
      }
    }
}
