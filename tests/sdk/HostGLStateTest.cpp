// A host that shares the library's context leaves its own buffer objects and
// vertex array bound between frames: every upload, draw and read-back of the
// frame exports must ignore them, give exact results and leave them bound.
#include <gtest/gtest.h>

#include "sdk/SdkGlobals.h"
#include "tests/sdk/RoadTestSupport.h"

using namespace testgl;

namespace {

class HostGLState : public RoadTest {};

struct Case {
  const char* name;
  bool vertexArray, arrayBuffer, elementBuffer, packBuffer, unpackBuffer;
};

// The host's bindings are checked, then taken away to read the results.
void ExpectHostStateKept(const BufferBindings& bound) {
  EXPECT_EQ(CurrentBufferBindings(), bound);
  EXPECT_EQ(EnabledVertexAttribArrays(), 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  BindBuffers({});
  EXPECT_EQ(EnabledVertexAttribArrays(), 0) << "default vertex array";
}

}  // namespace

TEST_F(HostGLState, FramesAreExactAndTheHostsBindingsStay) {
  const int width = 9, height = 5;  // 27-byte rows
  const Bytes rgb = PatternRgb(width, height, 2);
  Bytes second = PatternRgb(width, height, 8);
  const GLuint hostTexture = UploadRgb(rgb, width, height);
  const HostBufferObjects host;
  const Case cases[] = {
      {"array buffer", false, true, false, false, false},
      {"element buffer", false, false, true, false, false},
      {"pixel pack buffer", false, false, false, true, false},
      {"pixel unpack buffer", false, false, false, false, true},
      {"every buffer, in a vertex array of the host's", true, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every GL object of the road is made again under the host's bindings,
    // then used again by a second frame.
    QMZARSDKReleaseAllOpenglResources();
    const BufferBindings bound =
        host.Select(c.vertexArray, c.arrayBuffer, c.elementBuffer, c.packBuffer, c.unpackBuffer);
    BindBuffers(bound);

    Bytes first(rgb.size(), 0xEE), again(rgb.size(), 0xEE), target(rgb.size(), 0xEE);
    QMZARSDKRenderImage(rgb.data(), width, height, first.data());
    QMZARSDKRenderImage(second.data(), width, height, again.data());
    int textureResult = 0, retargeted = 0, loaded = 0;
    QMZARSDKRenderGLTexture(static_cast<int>(hostTexture), width, height, &textureResult);
    QMZARSDKGetTargetResultImgAndLandMarks(target.data(), &retargeted, nullptr, width, height, 0, nullptr, nullptr);
    QMZARSDKLoadImageToTexture(second.data(), width, height, &loaded);
    ExpectHostStateKept(bound);

    EXPECT_EQ(first, ReverseRows(rgb, width, height));
    EXPECT_EQ(again, ReverseRows(second, width, height));
    EXPECT_EQ(RgbaToRgbBytes(ReadTextureRgba(static_cast<GLuint>(textureResult), width, height)),
              ReverseRows(rgb, width, height));
    EXPECT_EQ(target, ReverseRows(rgb, width, height));
    EXPECT_NE(retargeted, 0);
    EXPECT_EQ(RgbaToRgbBytes(ReadTextureRgba(static_cast<GLuint>(loaded), width, height)), second);
    const GLuint loadedName = static_cast<GLuint>(loaded);
    glDeleteTextures(1, &loadedName);
  }
  glDeleteTextures(1, &hostTexture);
}
