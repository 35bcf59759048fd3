// A host that shares the library's context leaves its own buffer objects and
// vertex array bound between frames: every upload, draw and read-back of the
// frame exports must ignore them, give exact results and leave them bound.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "sdk/SdkGlobals.h"
#include "tests/sdk/RoadTestSupport.h"

using namespace testgl;

namespace {

class HostGLState : public RoadTest {};

// The flags pick which of the host's objects are bound during one round; they are handed to
// HostBufferObjects::Select in this order.
struct Case {
  const char* name;
  bool vertexArray, arrayBuffer, elementBuffer, packBuffer, unpackBuffer;
};

// The host's bindings are checked, then taken away to read the results.
void ExpectHostStateKept(const BufferBindings& bound) {
  EXPECT_EQ(CurrentBufferBindings(), bound);
  EXPECT_EQ(EnabledVertexAttribArrays(), 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // The checks above must come before this, as it replaces the very bindings they look at. The
  // callers' read-backs must come after it, since with a pixel pack buffer bound glReadPixels
  // writes into that buffer instead of client memory.
  BindBuffers({});
  // Enabled attribute arrays belong to the vertex array object, so the count is taken twice: first
  // in the host's own, now in the default one, where a leftover would otherwise go unseen.
  EXPECT_EQ(EnabledVertexAttribArrays(), 0) << "default vertex array";
}

}  // namespace

TEST_F(HostGLState, FramesAreExactAndTheHostsBindingsStay) {
  const int width = 9, height = 5;  // 27-byte rows
  const Bytes rgb = PatternRgb(width, height, 2);
  // Not const, because QMZARSDKLoadImageToTexture takes a pointer to non-const bytes.
  Bytes second = PatternRgb(width, height, 8);
  // Uploaded before any host buffer is bound: with a pixel unpack buffer in place GL would take
  // the data pointer as an offset into that buffer.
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
    // Reads back the latest result, which is the texture road's, so target must show rgb and not
    // second, the last frame of the image road.
    QMZARSDKGetTargetResultImgAndLandMarks(target.data(), &retargeted, nullptr, width, height, 0, nullptr, nullptr);
    QMZARSDKLoadImageToTexture(second.data(), width, height, &loaded);
    // Stands between the library calls and all comparisons, because it both checks the host's
    // bindings and clears them for the texture reads below.
    ExpectHostStateKept(bound);

    EXPECT_EQ(first, ReverseRows(rgb, width, height));
    EXPECT_EQ(again, ReverseRows(second, width, height));
    EXPECT_EQ(RgbaToRgbBytes(ReadTextureRgba(static_cast<GLuint>(textureResult), width, height)),
              ReverseRows(rgb, width, height));
    EXPECT_EQ(target, ReverseRows(rgb, width, height));
    EXPECT_NE(retargeted, 0);
    // A plain upload keeps the input's row order, so nothing is reversed here, unlike the rendered
    // results above.
    EXPECT_EQ(RgbaToRgbBytes(ReadTextureRgba(static_cast<GLuint>(loaded), width, height)), second);
    const GLuint loadedName = static_cast<GLuint>(loaded);
    // The loaded texture belongs to the caller, so each round deletes its own.
    glDeleteTextures(1, &loadedName);
  }
  glDeleteTextures(1, &hostTexture);
}

namespace {

// A host's own textures on units 0 to 7, its program, and fixed-function and
// pixel-store values that would each break a frame or skew a transfer.
class UnusualHostState {
 public:
  UnusualHostState() {
    glGenTextures(ScopedUnits, textures_);
    const uint8_t texel[4] = {1, 2, 3, 4};
    for (GLuint texture : textures_) {
      glBindTexture(GL_TEXTURE_2D, texture);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    program_ = ZemGPUImgBaseFilter::CreateProgram("attribute vec4 p; void main() { gl_Position = p; }",
                                                  "void main() { gl_FragColor = vec4(1.0); }");
  }
  // Needs the GL context still current. The test holds this object as a local of its body, which
  // ends before the fixture is torn down.
  ~UnusualHostState() {
    glDeleteTextures(ScopedUnits, textures_);
    glDeleteProgram(program_);
  }
  // A copy would own the same GL names and delete them a second time.
  UnusualHostState(const UnusualHostState&) = delete;
  UnusualHostState& operator=(const UnusualHostState&) = delete;

  // Several values stop drawing on their own: culling both faces drops every triangle, the scissor
  // leaves one pixel, and blending with source 0 and destination 1 keeps the old colour. The
  // pixel-store values skew transfers: for RGB bytes, packing steps 13 * 3 = 39 padded to 40 bytes
  // and starts at 1 * 40 + 2 * 3 = 46, while unpacking steps 11 * 3 = 33 padded to 34 and starts
  // at 2 * 34 + 1 * 3 = 71.
  void Apply() const {
    SetState({textures_, GL_TEXTURE5, program_, GL_TRUE, GL_FRONT_AND_BACK, GL_CW, GL_TRUE, GL_NEVER, GL_FALSE, GL_TRUE,
              GL_TRUE, GL_NEVER, GL_TRUE, GL_ZERO, GL_ONE, GL_FUNC_REVERSE_SUBTRACT, GL_MAX,
              {GL_FALSE, GL_TRUE, GL_FALSE, GL_TRUE}, {8, 13, 1, 2, 2, 11, 2, 1}});
  }

  // GL's defaults again, for the test's own uploads and read-backs.
  static void Reset() {
    const GLuint none[ScopedUnits] = {};
    SetState({none, GL_TEXTURE0, 0, GL_FALSE, GL_BACK, GL_CCW, GL_FALSE, GL_LESS, GL_TRUE, GL_FALSE, GL_FALSE,
              GL_ALWAYS, GL_FALSE, GL_ONE, GL_ZERO, GL_FUNC_ADD, GL_FUNC_ADD, {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE},
              {4, 0, 0, 0, 4, 0, 0, 0}});
  }

 private:
  static constexpr int ScopedUnits = 8;

  // Filled by position in Apply and Reset. Many neighbours share a type, so a field moved or added
  // here without changing both lists can still compile and set the wrong state.
  struct State {
    // Borrowed: points at ScopedUnits names that need to live only as long as the SetState call.
    const GLuint* textures;
    GLenum activeUnit;
    GLuint program;
    GLboolean cullFace;
    GLenum cullFaceMode, frontFace;
    GLboolean depthTest;
    GLenum depthFunc;
    GLboolean depthMask, scissorTest, stencilTest;
    GLenum stencilFunc;
    GLboolean blend;
    GLenum blendSrc, blendDst, equationRgb, equationAlpha;
    GLboolean colourMask[4];
    // Alignment, row length, skip rows and skip pixels: pack, then unpack.
    GLint pixelStore[8];
  };

  static void SetState(const State& state) {
    for (int unit = ScopedUnits - 1; unit >= 0; --unit) {
      glActiveTexture(GL_TEXTURE0 + unit);
      glBindTexture(GL_TEXTURE_2D, state.textures[unit]);
    }
    // Has to follow the loop, which ends with unit 0 active whatever the state asks for.
    glActiveTexture(state.activeUnit);
    glUseProgram(state.program);
    Enable(GL_CULL_FACE, state.cullFace);
    glCullFace(state.cullFaceMode);
    glFrontFace(state.frontFace);
    Enable(GL_DEPTH_TEST, state.depthTest);
    glDepthFunc(state.depthFunc);
    glDepthMask(state.depthMask);
    Enable(GL_SCISSOR_TEST, state.scissorTest);
    // The box is 1 x 1 after Reset too, where it has no effect because the scissor test is off.
    glScissor(0, 0, 1, 1);
    Enable(GL_STENCIL_TEST, state.stencilTest);
    glStencilFunc(state.stencilFunc, 0, 0xFF);
    Enable(GL_BLEND, state.blend);
    // Colour and alpha share their factors here but have separate equations below, so a restore
    // that covered only one of the two equations would be noticed.
    glBlendFuncSeparate(state.blendSrc, state.blendDst, state.blendSrc, state.blendDst);
    glBlendEquationSeparate(state.equationRgb, state.equationAlpha);
    glColorMask(state.colourMask[0], state.colourMask[1], state.colourMask[2], state.colourMask[3]);
    // Entry i names the parameter that takes state.pixelStore[i], so this order and that of the
    // value lists must change together.
    const GLenum pixelStore[8] = {GL_PACK_ALIGNMENT,   GL_PACK_ROW_LENGTH,   GL_PACK_SKIP_ROWS,   GL_PACK_SKIP_PIXELS,
                                  GL_UNPACK_ALIGNMENT, GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_PIXELS};
    for (int i = 0; i < 8; ++i) glPixelStorei(pixelStore[i], state.pixelStore[i]);
  }

  static void Enable(GLenum capability, GLboolean on) {
    if (on)
      glEnable(capability);
    else
      glDisable(capability);
  }

  GLuint textures_[ScopedUnits] = {};
  GLuint program_ = 0;
};

Bytes WindowRgb(int width, int height) { return RgbaToRgbBytes(ReadFramebufferRgba(width, height)); }

// Gives the byte order of the Mat read-back. The bound i + 2 keeps a trailing incomplete pixel
// untouched and also covers an empty buffer.
Bytes SwapRedAndBlue(Bytes rgb) {
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) std::swap(rgb[i], rgb[i + 2]);
  return rgb;
}

// One call of the library under the host's state, and the bytes it produced,
// read afterwards under GL's defaults.
struct StateCase {
  const char* name;
  std::function<void()> call;
  // A function rather than ready bytes, because the result exists only after call has run and may
  // be read only once GL's defaults are back.
  std::function<Bytes()> result;
  Bytes expected;
};

}  // namespace

TEST_F(HostGLState, FramesAreExactAndTheHostsStateStaysUnderUnusualHostState) {
  const int width = 9, height = 5;  // 27-byte rows: every pixel-store value shows
  const Bytes rgb = PatternRgb(width, height, 3);
  const Bytes shown = ReverseRows(rgb, width, height);
  const GLuint hostTexture = UploadRgb(rgb, width, height);
  const UnusualHostState host;
  // Still empty while the cases are built. The lambdas hold it by reference and ask for out.data()
  // only when they run, after the loop has given it its size.
  Bytes out;
  int texture = 0;
  ZemImgUtil::Mat frame(height, width, 2, rgb.data()), matResult;
  const auto textureResult = [&] { return RgbaToRgbBytes(ReadTextureRgba(static_cast<GLuint>(texture), width, height)); };
  const auto window = [&] { return WindowRgb(width, height); };
  const auto outBytes = [&] { return out; };
  // The order matters for re-targeting, which brings no frame of its own and reads the result left
  // by the cases before it. The upload and the full-view draw expect rgb unreversed, as neither
  // turns the picture over.
  const StateCase cases[] = {
      {"image road, read back", [&] { QMZARSDKRenderImage(rgb.data(), width, height, out.data()); }, outBytes, shown},
      {"image road, into the window", [&] { QMZARSDKRenderImage(rgb.data(), width, height); }, window, shown},
      {"image road, texture", [&] { QMZARSDKRenderImage(rgb.data(), width, height, &texture); }, textureResult, shown},
      {"image road, Mat read back", [&] { RenderImageInGLOffScreenBuf(frame, matResult); },
       [&] { return Bytes(matResult.data, matResult.data + rgb.size()); }, SwapRedAndBlue(rgb)},
      {"texture road", [&] { QMZARSDKRenderGLTexture(static_cast<int>(hostTexture), width, height, &texture); },
       textureResult, shown},
      {"texture road, into the framebuffer",
       [&] { QMZARSDKRenderGLTexture(static_cast<int>(hostTexture), width, height); }, window, shown},
      {"re-targeting",
       [&] {
         QMZARSDKGetTargetResultImgAndLandMarks(out.data(), nullptr, nullptr, width, height, 0, nullptr, nullptr);
       },
       outBytes, shown},
      {"upload", [&] { QMZARSDKLoadImageToTexture(const_cast<uint8_t*>(rgb.data()), width, height, &texture); },
       textureResult, rgb},
      {"full-view draw", [&] { QMZARSDKDrawAFullViewTexture(static_cast<int>(hostTexture), 0, 0, width, height); },
       window, rgb},
  };
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Wipes the previous case's bytes; several cases expect the same picture, so old ones would
    // pass for new.
    out.assign(rgb.size(), 0xEE);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    // Cleared to red before Apply, since the host's scissor box and colour mask would limit
    // glClear as well. A call that draws nothing then leaves red behind.
    glClear(GL_COLOR_BUFFER_BIT);
    host.Apply();
    // Taken after Apply and compared before Reset, so it brackets the library call alone; Reset
    // would overwrite whatever the call had left changed.
    const GLStateValues before = CurrentGLStateValues();
    c.call();
    EXPECT_EQ(CurrentGLStateValues(), before);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Needed before result runs: the pack values set by Apply would otherwise skew the test's own
    // read-back.
    UnusualHostState::Reset();
    EXPECT_EQ(c.result(), c.expected);
  }
  glDeleteTextures(1, &hostTexture);
}
