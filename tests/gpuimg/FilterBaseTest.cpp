#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "gpuimg/ZemGPUImgBaseFilter.h"
#include "gpuimg/ZemGPUImgFlipFilter.h"
#include "gpuimg/ZemImgUtil.h"
#include "gpuimg/LogPrintf.h"
#include "tests/support/GLTestSupport.h"

using namespace testgl;

namespace {

class FilterBase : public GLTest {};

// Renders a texture of the given pattern through a filter at its own size.
Bytes RenderThrough(ZemGPUImgBaseFilter& filter, GLuint input, int width, int height) {
  int out = 0;
  const int result = filter.RenderToTexture(input, &out, width, height);
  EXPECT_EQ(result, out);
  return RgbaToRgbBytes(ReadTextureRgba(static_cast<GLuint>(result), width, height));
}

Bytes MirrorRgb(const Bytes& rgb, int width, int height, bool vertical, bool horizontal) {
  Bytes out(rgb.size());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int sx = horizontal ? width - 1 - x : x;
      const int sy = vertical ? height - 1 - y : y;
      for (int k = 0; k < 3; ++k) out[(y * width + x) * 3 + k] = rgb[(sy * width + sx) * 3 + k];
    }
  return out;
}

// A filter that writes its texel offsets, scaled by 1000, into red and green.
class TexelOffsetProbe : public ZemGPUImgBaseFilter {
 public:
  TexelOffsetProbe() {
    fragmentShaderSource = R"(
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform float texelWidthOffset;
uniform float texelHeightOffset;
uniform bool isRGBOrBGR;
void main()
{
    gl_FragColor = vec4(texelWidthOffset * 100.0, texelHeightOffset * 100.0, 0.0, 1.0);
}
)";
  }
  void SetShaderParams(GLuint texture, bool isRGBOrBGR) override {
    InitProgram(vertexShaderSource, fragmentShaderSource);
    BindInputTexture(texture, isRGBOrBGR);
    SetTexelOffsetUniforms();
  }
};

}  // namespace

TEST_F(FilterBase, UploadAndPassThroughKeepFiveWideRowsUnsheared) {
  const int width = 5, height = 3;
  const Bytes rgb = PatternRgb(width, height);
  ZemImgUtil::Mat image(height, width, 2, rgb.data());
  GLuint texture = 0;
  ASSERT_GT(ZemImgUtil::MatToTexture(&image, &texture), 0);
  EXPECT_EQ(RgbaToRgbBytes(ReadTextureRgba(texture, width, height)), rgb);

  ZemGPUImgBaseFilter filter;
  EXPECT_EQ(RenderThrough(filter, texture, width, height), rgb);
  glDeleteTextures(1, &texture);
}

TEST_F(FilterBase, MatToTextureUpdatesInPlaceTakesEachNewSizeAndRefusesAnEmptyImage) {
  const Bytes first = PatternRgb(4, 4, 1), second = PatternRgb(4, 4, 2), third = PatternRgb(5, 3, 3);
  ZemImgUtil::Mat a(4, 4, 2, first.data()), b(4, 4, 2, second.data()), c(3, 5, 2, third.data()), empty;
  GLuint texture = 0;
  const int name = ZemImgUtil::MatToTexture(&a, &texture);
  EXPECT_EQ(ZemImgUtil::MatToTexture(&b, &texture), name);
  EXPECT_EQ(RgbaToRgbBytes(ReadTextureRgba(texture, 4, 4)), second);

  EXPECT_EQ(ZemImgUtil::MatToTexture(&c, &texture), name);
  GLint width = 0, height = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
  EXPECT_EQ(width, 5);
  EXPECT_EQ(height, 3);
  EXPECT_EQ(RgbaToRgbBytes(ReadTextureRgba(texture, 5, 3)), third);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  GLuint untouched = 77;
  EXPECT_EQ(ZemImgUtil::MatToTexture(&empty, &untouched), -1);
  EXPECT_EQ(untouched, 77u);
  glDeleteTextures(1, &texture);
}

// A host sharing the context leaves buffers bound on every target, in the
// default vertex array or one of its own: render targets, curve textures and
// draws ignore them and leave them bound, with no attribute array enabled.
TEST_F(FilterBase, DrawsAndTextureSetUpIgnoreAndKeepTheHostsBuffers) {
  const Bytes rgb = PatternRgb(7, 5);
  const GLuint input = UploadRgb(rgb, 7, 5);
  Bytes curve(256 * 4);
  for (size_t i = 0; i < curve.size(); ++i) curve[i] = static_cast<uint8_t>(255 - i / 4);
  const HostBufferObjects host;
  for (bool ownVertexArray : {false, true}) {
    SCOPED_TRACE(ownVertexArray ? "host vertex array" : "default vertex array");
    const BufferBindings bound = host.Select(ownVertexArray, true, true, true, true);
    ZemGPUImgFlipFilter filter;  // a new one: its render target is made under the bindings
    BindBuffers(bound);
    int out = 0;
    filter.RenderToTexture(input, &out, 7, 5);
    const GLuint curveTexture = CreateCurveTexture(curve.data(), 1);
    EXPECT_EQ(CurrentBufferBindings(), bound);
    EXPECT_EQ(EnabledVertexAttribArrays(), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    BindBuffers({});
    EXPECT_EQ(EnabledVertexAttribArrays(), 0) << "default vertex array";
    EXPECT_EQ(RgbaToRgbBytes(ReadTextureRgba(static_cast<GLuint>(out), 7, 5)), rgb);
    EXPECT_EQ(ReadTextureRgba(curveTexture, 256, 1), curve);
    glDeleteTextures(1, &curveTexture);
  }
  glDeleteTextures(1, &input);
}

TEST_F(FilterBase, RenderTargetIsReusedAtOneSizeAndRemadeAtAnother) {
  const Bytes rgb = PatternRgb(8, 6);
  const GLuint input = UploadRgb(rgb, 8, 6);
  ZemGPUImgBaseFilter filter;
  int out = 0;
  const int first = filter.RenderToTexture(input, &out, 8, 6);
  const GLuint framebuffer = filter.frameBuffer.framebuffer;
  EXPECT_EQ(filter.RenderToTexture(input, &out, 8, 6), first);
  EXPECT_EQ(filter.frameBuffer.framebuffer, framebuffer);

  // GL may hand a deleted name out again; either way the old object is gone.
  const GLuint oldTexture = static_cast<GLuint>(first);
  const GLuint oldRenderbuffer = filter.frameBuffer.depthRenderbuffer;
  filter.RenderToTexture(input, &out, 4, 3);
  EXPECT_FALSE(glIsTexture(oldTexture) && static_cast<GLuint>(out) != oldTexture);
  EXPECT_FALSE(glIsFramebuffer(framebuffer) && filter.frameBuffer.framebuffer != framebuffer);
  EXPECT_FALSE(glIsRenderbuffer(oldRenderbuffer) && filter.frameBuffer.depthRenderbuffer != oldRenderbuffer);
  EXPECT_EQ(filter.frameBuffer.width, 4);
  EXPECT_EQ(filter.frameBuffer.height, 3);
  GLint textureWidth = 0;
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(out));
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &textureWidth);
  EXPECT_EQ(textureWidth, 4);
  glDeleteTextures(1, &input);
}

// A pass that never draws with depth testing has no depth buffer, so a
// depth test the host left on cannot hold its pixels back.
TEST_F(FilterBase, RenderTargetHasDepthOnlyWhenAskedFor) {
  const Bytes rgb = PatternRgb(6, 4);
  const GLuint input = UploadRgb(rgb, 6, 4);
  ZemGPUImgFlipFilter filter;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_NEVER);
  EXPECT_EQ(RenderThrough(filter, input, 6, 4), rgb);
  glDepthFunc(GL_LESS);
  glDisable(GL_DEPTH_TEST);
  EXPECT_EQ(filter.frameBuffer.depthRenderbuffer, 0u);

  ZemGPUImgFlipFilter withDepth;
  withDepth.frameBuffer.bWithDepth = true;
  RenderThrough(withDepth, input, 6, 4);
  EXPECT_TRUE(glIsRenderbuffer(withDepth.frameBuffer.depthRenderbuffer));
  glDeleteTextures(1, &input);
}

TEST_F(FilterBase, ReleaseThenRenderRebuildsTheSameImage) {
  const Bytes rgb = PatternRgb(7, 5);
  const GLuint input = UploadRgb(rgb, 7, 5);
  ZemGPUImgFlipFilter filter;
  filter.bFlipVertical = true;
  const Bytes before = RenderThrough(filter, input, 7, 5);
  filter.ReleaseGLResources();
  EXPECT_EQ(filter.program, 0u);
  EXPECT_EQ(filter.frameBuffer.framebuffer, 0u);
  EXPECT_EQ(filter.frameBuffer.colorTexture, 0u);
  EXPECT_EQ(filter.frameBuffer.depthRenderbuffer, 0u);
  EXPECT_EQ(RenderThrough(filter, input, 7, 5), before);
  EXPECT_NE(filter.program, 0u);
  glDeleteTextures(1, &input);
}

// A lent target receives the image the filter's own would, at the size
// asked, and the filter's own target is neither made nor touched.
TEST_F(FilterBase, RenderIntoALentTargetLeavesTheOwnTargetAlone) {
  const Bytes rgb = PatternRgb(7, 5);
  const GLuint input = UploadRgb(rgb, 7, 5);
  ZemGPUImgFlipFilter own, lending;
  own.bFlipVertical = lending.bFlipVertical = true;
  GPUImgFrameBuffer lent;
  const GLuint texture = lending.RenderIntoTarget(input, lent, 7, 5);
  EXPECT_EQ(texture, lent.colorTexture);
  EXPECT_EQ(lent.width, 7);
  EXPECT_EQ(lent.height, 5);
  EXPECT_EQ(lending.frameBuffer.colorTexture, 0u);
  EXPECT_EQ(lending.frameBuffer.framebuffer, 0u);
  EXPECT_EQ(RgbaToRgbBytes(ReadTextureRgba(texture, 7, 5)), RenderThrough(own, input, 7, 5));
  glDeleteTextures(1, &input);
}

TEST_F(FilterBase, FlipFilterMirrorsByItsFlags) {
  const int width = 6, height = 4;
  const Bytes rgb = PatternRgb(width, height);
  const GLuint input = UploadRgb(rgb, width, height);
  for (bool vertical : {false, true})
    for (bool horizontal : {false, true}) {
      ZemGPUImgFlipFilter filter;
      filter.bFlipVertical = vertical;
      filter.bFlipHorizontal = horizontal;
      EXPECT_EQ(RenderThrough(filter, input, width, height), MirrorRgb(rgb, width, height, vertical, horizontal))
          << "vertical " << vertical << " horizontal " << horizontal;
    }
  glDeleteTextures(1, &input);
}

TEST_F(FilterBase, DirectDrawInBgrOrderExchangesRedAndBlue) {
  const Bytes rgb = PatternRgb(4, 4);
  const GLuint input = UploadRgb(rgb, 4, 4);
  ZemGPUImgBaseFilter filter;
  GPUImgFrameBuffer target;
  ASSERT_TRUE(target.Prepare(4, 4));
  glViewport(0, 0, 4, 4);
  filter.SetShaderParams(input, false);
  filter.DrawQuadWith(filter.quadVertices, filter.quadTexCoords);
  const Bytes drawn = RgbaToRgbBytes(ReadFramebufferRgba(4, 4));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  for (size_t i = 0; i < rgb.size(); i += 3) {
    EXPECT_EQ(drawn[i], rgb[i + 2]);
    EXPECT_EQ(drawn[i + 1], rgb[i + 1]);
    EXPECT_EQ(drawn[i + 2], rgb[i]);
  }
  glDeleteTextures(1, &input);
}

TEST_F(FilterBase, TexelOffsetsAreOneOverTheTargetSizeAndTheViewportIsRestored) {
  glViewport(3, 4, 50, 60);
  const GLuint input = UploadRgb(FlatRgb(2, 2, 0, 0, 0), 2, 2);
  TexelOffsetProbe probe;
  int out = 0;
  probe.RenderToTexture(input, &out, 640, 480);
  const std::vector<int> pixel = PixelAt(ReadTextureRgba(static_cast<GLuint>(out), 640, 480), 640, 10, 10, 4);
  // 100 / 640 and 100 / 480 of full scale, 8-bit rounding.
  EXPECT_NEAR(pixel[0], 255.0 * 100.0 / 640.0, 1.0);
  EXPECT_NEAR(pixel[1], 255.0 * 100.0 / 480.0, 1.0);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[0], 3);
  EXPECT_EQ(viewport[1], 4);
  EXPECT_EQ(viewport[2], 50);
  EXPECT_EQ(viewport[3], 60);
  glDeleteTextures(1, &input);
}

TEST_F(FilterBase, InitProgramKeepsTheFirstProgram) {
  ZemGPUImgBaseFilter filter;
  const GLuint first = filter.InitProgram(filter.vertexShaderSource, filter.fragmentShaderSource);
  ASSERT_NE(first, 0u);
  EXPECT_EQ(filter.InitProgram(filter.vertexShaderSource, "this is not GLSL"), first);
  GLint current = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(static_cast<GLuint>(current), first);
}

TEST_F(FilterBase, AFailedCompileIsReportedOnEveryUseAndLeavesNoObjects) {
  ZemGPUImgBaseFilter filter;
  filter.fragmentShaderSource = "void main() { this does not compile; }";
  const GLuint input = UploadRgb(FlatRgb(2, 2, 9, 9, 9), 2, 2);
  for (int attempt = 0; attempt < 2; ++attempt) {
    int out = 0;
    std::string printed = CaptureStdout([&] { filter.RenderToTexture(input, &out, 2, 2); });
    EXPECT_EQ(printed.rfind("Error compiling shader:\n", 0), 0u) << printed;
    EXPECT_NE(out, 0) << "the render target's texture is still handed out";
    EXPECT_EQ(filter.program, 0u);
  }
  // Names are handed out in order: a leaked shader or program would sit
  // below the next name GL gives.
  const GLuint probe = glCreateShader(GL_VERTEX_SHADER);
  for (GLuint name = 1; name < probe; ++name) EXPECT_FALSE(glIsShader(name) || glIsProgram(name)) << name;
  glDeleteShader(probe);
  glDeleteTextures(1, &input);
}

TEST_F(FilterBase, AFailedLinkIsReported) {
  // Both stages compile, but the fragment stage reads a varying the vertex
  // stage never writes.
  const char* fragment = "varying vec3 neverWritten; void main() { gl_FragColor = vec4(neverWritten, 1.0); }";
  std::string printed;
  GLuint program = 1;
  printed = CaptureStdout([&] { program = ZemGPUImgBaseFilter::CreateProgram(kPassThroughVertexShader, fragment); });
  EXPECT_EQ(program, 0u);
  EXPECT_EQ(printed.rfind("Error linking program:\n", 0), 0u) << printed;
}

TEST(LogPrintf, CutsMessagesAt511Characters) {
  const std::string longText(700, 'x');
  const std::string printed = CaptureStdout([&] { LogPrintf("%s", longText.c_str()); });
  EXPECT_EQ(printed, std::string(511, 'x'));
  EXPECT_EQ(CaptureStdout([] { LogPrintf("a%db", 5); }), "a5b");
}

// A pass that covers its target skips the clear before it only where the
// clear cannot show; with host state that mixes, culls or tests fragments the
// target is cleared as before. The second render would otherwise show the
// first one's pixels.
TEST_F(FilterBase, ACoveringPassStillClearsWhereTheClearWouldShow) {
  const int size = 4;
  const Bytes first = PatternRgb(size, size, 1), second = PatternRgb(size, size, 2);
  const GLuint firstInput = UploadRgb(first, size, size), secondInput = UploadRgb(second, size, size);
  const uint8_t clear[3] = {51, 102, 153};
  Bytes blended(second.size()), cleared(second.size());
  for (size_t i = 0; i < second.size(); ++i) {
    blended[i] = static_cast<uint8_t>(std::min(255, second[i] + clear[i % 3]));
    cleared[i] = clear[i % 3];
  }
  const struct {
    const char* name;
    GLenum capability;
    void (*configure)();
    const Bytes& expected;
  } cases[] = {
      {"nothing on", 0, [] {}, second},
      {"blending", GL_BLEND, [] { glBlendFunc(GL_ONE, GL_ONE); }, blended},
      {"front faces culled", GL_CULL_FACE, [] { glCullFace(GL_FRONT); }, cleared},
      {"depth test", GL_DEPTH_TEST, [] { glDepthFunc(GL_LESS); }, second},
  };
  glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
  for (const auto& c : cases) {
    ZemGPUImgFlipFilter filter;
    ASSERT_TRUE(filter.bDrawCoversTarget);
    RenderThrough(filter, firstInput, size, size);
    c.configure();
    if (c.capability) glEnable(c.capability);
    // The first render left depth 0.5 behind where the depth test was on.
    if (c.capability == GL_DEPTH_TEST) RenderThrough(filter, firstInput, size, size);
    EXPECT_EQ(RenderThrough(filter, secondInput, size, size), c.expected) << c.name;
    if (c.capability) glDisable(c.capability);
  }
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glDeleteTextures(1, &firstInput);
  glDeleteTextures(1, &secondInput);
}

// Nearest sampling is lent only where it reads what the texture's own
// linear filter reads (here a target of the input's size, not a magnified
// one), and the unit gets the host's sampler binding back.
TEST_F(FilterBase, TexelCentreSamplingKeepsTheImageAndTheHostSampler) {
  const Bytes rgb = PatternRgb(5, 3);
  const GLuint input = UploadRgb(rgb, 5, 3);
  GLuint hostSampler = 0;
  glGenSamplers(1, &hostSampler);
  for (const auto& size : {std::pair<int, int>{5, 3}, std::pair<int, int>{13, 7}}) {
    ZemGPUImgFlipFilter nearest, linear;
    linear.bSamplesInputAtTexelCentres = false;
    nearest.bFlipVertical = linear.bFlipVertical = true;
    EXPECT_EQ(RenderThrough(nearest, input, size.first, size.second),
              RenderThrough(linear, input, size.first, size.second))
        << size.first << " x " << size.second;

    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, hostSampler);
    int out = 0;
    nearest.RenderToTexture(input, &out, size.first, size.second);
    GLint bound = 0;
    glGetIntegerv(GL_SAMPLER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), hostSampler);
    glBindSampler(0, 0);
  }
  glDeleteSamplers(1, &hostSampler);
  glDeleteTextures(1, &input);
}

// Filters with the same shader texts draw with one program; it stays while
// any of them holds it and goes with the last release. Other texts get a
// program of their own.
TEST_F(FilterBase, FiltersWithTheSameTextsShareOneProgram) {
  const Bytes rgb = PatternRgb(6, 4);
  const GLuint input = UploadRgb(rgb, 6, 4);
  ZemGPUImgBaseFilter first, second;
  ZemGPUImgFlipFilter other;
  other.fragmentShaderSource += "// another text\n";
  const Bytes expected = RenderThrough(first, input, 6, 4);
  RenderThrough(second, input, 6, 4);
  RenderThrough(other, input, 6, 4);
  ASSERT_NE(first.program, 0u);
  EXPECT_EQ(second.program, first.program);
  EXPECT_NE(other.program, first.program);

  const GLuint shared = first.program;
  first.ReleaseGLResources();
  EXPECT_TRUE(glIsProgram(shared));
  EXPECT_EQ(RenderThrough(second, input, 6, 4), expected);
  second.ReleaseGLResources();
  glUseProgram(0);
  EXPECT_FALSE(glIsProgram(shared));
  EXPECT_EQ(RenderThrough(first, input, 6, 4), expected) << "built again after the last release";
  glDeleteTextures(1, &input);
}
