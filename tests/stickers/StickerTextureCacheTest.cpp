/*
 * Checks a cache of sticker frame textures that holds at most five entries, one per frame size,
 * and the component that uploads a single image into a GL texture. Most tests write small
 * one-colour PNG frames into a scratch folder, request them by path and size, then compare texture
 * names, the entry list and texels read back from GL. The fixture holds both the folder and the
 * cache, so entries and remembered failures last for one test. The upload tests use a component
 * directly, with pixels built in memory.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stickers/StickerTextureCache.h"
#include "tests/stickers/StickerTestSupport.h"
#include "tests/support/GLTestSupport.h"

using namespace stickertest;

namespace {

class StickerTextureCacheTest : public testgl::GLTest {
 protected:
  // The RGBA of texel (0, 0) of a texture of that size.
  static std::vector<int> FirstTexel(GLuint texture, int width, int height) {
    // The bytes are widened to int so that they compare with the expected lists and a mismatch
    // prints as numbers, not characters.
    const testgl::Bytes rgba = testgl::ReadTextureRgba(texture, width, height);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
  }

  // Writes a square frame and returns its full path, ready for a cache request. With rgbOnly the
  // file has three channels and the alpha of color is dropped.
  std::string Frame(const std::string& name, int size, Rgba color, bool rgbOnly = false) {
    folder_.WriteFrame(name, size, size, color, rgbOnly);
    return folder_.Root() + "/" + name;
  }

  StickerFolder folder_;
  StickerTextureCache cache_;
};

TEST_F(StickerTextureCacheTest, FiveSizesThenASixthEvictsTheFirst) {
  std::vector<GLuint> textures;
  for (int i = 0; i < 6; ++i) {
    // Sizes run from 8 to 13, all different, so no request can reuse an entry and the sixth has to
    // push one out.
    const int size = 8 + i;
    const std::string path = Frame("f" + std::to_string(i) + ".png", size, {uint8_t(i), 0, 0, 255});
    textures.push_back(cache_.GetTexture(path, size, size));
    ASSERT_NE(textures.back(), 0u);
  }
  ASSERT_EQ(cache_.entries.size(), 5u);
  EXPECT_FALSE(glIsTexture(textures[0]));
  for (int i = 1; i < 6; ++i) {
    // With the first entry gone the rest move down one place: entry 0 now holds textures[1], and
    // entry 4 holds textures[5].
    EXPECT_EQ(cache_.entries[i - 1]->texture, textures[i]) << "oldest first";
    EXPECT_TRUE(glIsTexture(textures[i]));
  }
  cache_.Clear();
  EXPECT_TRUE(cache_.entries.empty());
  for (GLuint texture : textures) EXPECT_FALSE(glIsTexture(texture));
}

TEST_F(StickerTextureCacheTest, ASameSizeRequestUpdatesTheEntryInPlace) {
  const std::string a = Frame("a.png", 16, {200, 10, 20, 255});
  const std::string b = Frame("b.png", 16, {30, 40, 250, 128});
  const GLuint first = cache_.GetTexture(a, 16, 16);
  const GLuint second = cache_.GetTexture(b, 16, 16);
  EXPECT_EQ(first, second);
  ASSERT_EQ(cache_.entries.size(), 1u);
  EXPECT_EQ(cache_.entries[0]->imagePath, b);
  EXPECT_EQ(FirstTexel(second, 16, 16), (std::vector<int>{30, 40, 250, 128}));
  // Going back to the first path must load its pixels again, because the second request overwrote
  // them under the same texture name.
  EXPECT_EQ(cache_.GetTexture(a, 16, 16), first);
  EXPECT_EQ(FirstTexel(first, 16, 16), (std::vector<int>{200, 10, 20, 255}));
}

TEST_F(StickerTextureCacheTest, AMissingFileStillEvictsWhenFull) {
  std::vector<GLuint> textures;
  for (int i = 0; i < 5; ++i) textures.push_back(cache_.GetTexture(Frame(std::to_string(i) + ".png", 4 + i, {}), 4 + i, 4 + i));
  // No entry is 40 pixels wide, so this request needs a place of its own. The oldest entry is
  // dropped even though the load then fails, which leaves four.
  testgl::CaptureStderr([&] { EXPECT_EQ(cache_.GetTexture(folder_.Root() + "/missing.png", 40, 40), 0u); });
  ASSERT_EQ(cache_.entries.size(), 4u);
  EXPECT_FALSE(glIsTexture(textures[0]));
  EXPECT_EQ(cache_.entries[0]->texture, textures[1]);
}

// A frame that cannot be loaded is not shown in place of the entry's last
// frame (which may belong to another part of that size).
TEST_F(StickerTextureCacheTest, ASameSizeRequestForAMissingFileGivesNoTexture) {
  const std::string a = Frame("a.png", 16, {200, 10, 20, 255});
  const GLuint texture = cache_.GetTexture(a, 16, 16);
  testgl::CaptureStderr([&] { EXPECT_EQ(cache_.GetTexture(folder_.Root() + "/missing.png", 16, 16), 0u); });
  ASSERT_EQ(cache_.entries.size(), 1u);
  EXPECT_EQ(cache_.entries[0]->imagePath, a);
  EXPECT_EQ(cache_.GetTexture(a, 16, 16), texture);
  EXPECT_EQ(FirstTexel(texture, 16, 16), (std::vector<int>{200, 10, 20, 255}));
}

// Decoding a frame that fails (a missing file here; a huge or broken one
// alike) on every pass would cost the whole decode each frame.
TEST_F(StickerTextureCacheTest, AFrameThatFailedIsNotReadAgainUntilTheFailuresAreForgotten) {
  const std::string path = folder_.Root() + "/late.png";
  EXPECT_NE(testgl::CaptureStderr([&] { EXPECT_EQ(cache_.GetTexture(path, 8, 8), 0u); }), "");
  // The file is now valid, so the 0 from the next request can come only from the remembered
  // failure; the empty stderr shows that no new attempt was reported.
  folder_.WriteFrame("late.png", 8, 8, {9, 8, 7, 255});
  EXPECT_EQ(testgl::CaptureStderr([&] { EXPECT_EQ(cache_.GetTexture(path, 8, 8), 0u); }), "");
  EXPECT_TRUE(cache_.entries.empty());
  cache_.ForgetFailures();
  const GLuint texture = cache_.GetTexture(path, 8, 8);
  ASSERT_NE(texture, 0u);
  EXPECT_EQ(FirstTexel(texture, 8, 8), (std::vector<int>{9, 8, 7, 255}));
}

// GL refuses a texture past its limit and would leave an empty one, drawn
// as an opaque black quad: such an image is refused and changes nothing.
TEST_F(StickerTextureCacheTest, AnImageBeyondTheTextureLimitIsRefused) {
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  FaceStickerComponent component;
  const std::vector<uint8_t> pixels(4 * 3 * 2, 77);
  // The arguments are rows, columns and type, so this image is 3 wide and 2 high; at four bytes a
  // pixel it takes all 24 bytes.
  ASSERT_TRUE(component.UploadImage(ZemImgUtil::Mat(2, 3, 3, pixels.data())));
  const GLuint name = component.texture;
  for (bool wide : {true, false}) {
    ZemImgUtil::Mat huge;
    // One side is a single pixel past the limit and the other is 1, which breaks the limit in each
    // direction while keeping the buffer small.
    huge.Create(wide ? 1 : maxSize + 1, wide ? maxSize + 1 : 1, 3);
    EXPECT_FALSE(component.UploadImage(huge));
    EXPECT_EQ(component.texture, name);
    EXPECT_EQ(component.width, 3);
    EXPECT_EQ(component.height, 2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  EXPECT_EQ(FirstTexel(name, 3, 2), (std::vector<int>{77, 77, 77, 77}));
}

TEST_F(StickerTextureCacheTest, RgbFramesBecomeOpaqueRgba) {
  const GLuint texture = cache_.GetTexture(Frame("rgb.png", 5, {90, 160, 7, 0}, true), 5, 5);
  ASSERT_NE(texture, 0u);
  const testgl::Bytes rgba = testgl::ReadTextureRgba(texture, 5, 5);
  // Every texel is checked, not just the first: a row of five RGB pixels is 15 bytes, not a
  // multiple of GL's default 4-byte row alignment, so a wrong row stride would show further in.
  for (size_t i = 0; i < rgba.size(); i += 4)
    ASSERT_EQ((std::vector<int>{rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]}), (std::vector<int>{90, 160, 7, 255}));
}

TEST_F(StickerTextureCacheTest, UploadKeepsTheNameAtOneSizeAndRefusesEmptyImages) {
  FaceStickerComponent component;
  const std::vector<uint8_t> pixels(4 * 3 * 2, 77);
  ZemImgUtil::Mat image(2, 3, 3, pixels.data());
  ASSERT_TRUE(component.UploadImage(image));
  const GLuint name = component.texture;
  ASSERT_TRUE(component.UploadImage(image));
  EXPECT_EQ(component.texture, name);
  ZemImgUtil::Mat empty;
  EXPECT_FALSE(component.UploadImage(empty));
  EXPECT_EQ(component.texture, name);
  ZemImgUtil::Mat larger(4, 3, 3, std::vector<uint8_t>(4 * 3 * 4, 9).data());
  ASSERT_TRUE(component.UploadImage(larger));
  // GL may hand a freed name out again, so the old name may still be a texture if it is the
  // component's current one; otherwise it must have been deleted.
  EXPECT_FALSE(glIsTexture(name) && name != component.texture);
  EXPECT_EQ(component.height, 4);
}

// A host's pixel-unpack buffer would turn the frame's pointer into an offset
// into that buffer: new and in-place uploads read the frame and keep it bound.
TEST_F(StickerTextureCacheTest, UploadReadsTheFramePastAHostsUnpackBuffer) {
  const testgl::HostBufferObjects host;
  const testgl::BufferBindings bound = host.Select(false, false, false, false, true);
  FaceStickerComponent component;
  for (uint8_t value : {40, 200}) {  // a new texture, then the same size in place
    const std::vector<uint8_t> pixels(4 * 3 * 2, value);
    ZemImgUtil::Mat image(2, 3, 3, pixels.data());
    testgl::BindBuffers(bound);
    ASSERT_TRUE(component.UploadImage(image));
    EXPECT_EQ(testgl::CurrentBufferBindings(), bound);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The buffers are released before the read back and bound again at the top of the next round,
    // so that the in-place upload meets them too.
    testgl::BindBuffers({});
    EXPECT_EQ(FirstTexel(component.texture, 3, 2), (std::vector<int>{value, value, value, value}));
  }
}

}  // namespace
