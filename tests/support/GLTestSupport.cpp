/*
 * Makes test images, uploads them as textures, runs a filter over them and reads the result back,
 * and also records or sets the GL state that a host shares with the library. Pixels travel as
 * tightly packed byte vectors from a pattern or flat colour through UploadPixels into a texture,
 * and come back as RGBA for PixelAt or MaxAbsDifference to judge. The GL calls need the context
 * that GLTest's suite set-up makes. Uploads and read-backs leave the pixel store alignments they
 * touch at 1.
 */
#include "tests/support/GLTestSupport.h"

#include <algorithm>
#include <cstdlib>

#include "gpuimg/GLTexture.h"
#include "sdk/QMZARSDK.h"

namespace testgl {

// Runs once before the suite's first test, not before each one, so textures, bindings and other GL
// state that one test leaves behind are still there for the next test of the suite.
void GLTest::SetUpTestSuite() { ASSERT_TRUE(QMZARSDKInitOpenglEnvironment(64, 64)); }

void GLTest::TearDownTestSuite() { QMZARSDKDestroyOpenglEnvironment(); }

// The same size and seed give the same bytes, so an expected image can be computed again instead
// of kept. With seed 1, pixel (2, 3) is red 74 + 33 + 1 = 108, green 159 + 14 + 3 = 176 and blue 6
// + 5 + 17 = 28.
Bytes PatternRgb(int width, int height, int seed) {
  // The cast comes first so that the whole product is computed in size_t rather than in int.
  Bytes rgb(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      p[0] = static_cast<uint8_t>((x * 37 + y * 11 + seed) & 0xFF);
      p[1] = static_cast<uint8_t>((y * 53 + x * 7 + 3 * seed) & 0xFF);
      // Blue is constant along row 0 and column 0, where x * y is 0, so neighbours there differ
      // through red and green.
      p[2] = static_cast<uint8_t>((x * y + 5 * seed + 17) & 0xFF);
    }
  return rgb;
}

Bytes FlatRgb(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  Bytes rgb(static_cast<size_t>(width) * height * 3);
  // The size is a multiple of 3, so i + 2 stays inside the vector on the last step.
  for (size_t i = 0; i < rgb.size(); i += 3) {
    rgb[i] = r;
    rgb[i + 1] = g;
    rgb[i + 2] = b;
  }
  return rgb;
}

namespace {

// The one format serves both as the texture's internal format and as the layout of the bytes, so
// it has to match the number of channels in pixels. Nothing here deletes the texture; that is left
// to the caller.
GLuint UploadPixels(const Bytes& pixels, int width, int height, GLenum format) {
  // Rows are packed without padding. Under GL's default alignment of 4, an RGB row 5 pixels wide
  // would be taken as 16 bytes instead of 15, which skews the image and reads past the end of the
  // vector.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  return CreateTexture2D(static_cast<GLint>(format), width, height, format, pixels.data(), GL_CLAMP_TO_EDGE);
}

}  // namespace

GLuint UploadRgb(const Bytes& rgb, int width, int height) { return UploadPixels(rgb, width, height, GL_RGB); }

GLuint UploadRgba(const Bytes& rgba, int width, int height) { return UploadPixels(rgba, width, height, GL_RGBA); }

Bytes RenderFilterRgba(ZemGPUImgBaseFilter& filter, GLuint input, int width, int height) {
  int out = 0;
  // The texture to read is taken from the return value; out is passed but not used afterwards.
  const int result = filter.RenderToTexture(input, &out, width, height);
  return ReadTextureRgba(static_cast<GLuint>(result), width, height);
}

// The steps depend on the target staying bound from Prepare until the read, because
// ReadFramebufferRgba reads whatever framebuffer is bound at that moment.
Bytes DrawAfterSetShaderParams(ZemGPUImgBaseFilter& filter, GLuint input, int width, int height, bool isRGBOrBGR) {
  GPUImgFrameBuffer target;
  // An EXPECT, because the ASSERT macros return without a value and so do not compile in a
  // function that returns Bytes.
  EXPECT_TRUE(target.Prepare(width, height));
  glViewport(0, 0, width, height);
  filter.SetShaderParams(input, isRGBOrBGR);
  filter.DrawQuadWith(filter.quadVertices, filter.quadTexCoords);
  const Bytes drawn = ReadFramebufferRgba(width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  for (GLenum unit : {GL_TEXTURE3, GL_TEXTURE4}) {
    glActiveTexture(unit);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  // The loop leaves unit 4 active, and a later glBindTexture would go there instead of to unit 0.
  glActiveTexture(GL_TEXTURE0);
  return drawn;
}

// Nothing may be bound to GL_PIXEL_PACK_BUFFER here, or GL takes the pointer as an offset into
// that buffer and the vector stays all zero.
Bytes ReadFramebufferRgba(int width, int height) {
  Bytes rgba(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

// Can be called in the middle of other drawing, since the framebuffer binding found on entry is
// put back before returning.
Bytes ReadTextureRgba(GLuint texture, int width, int height) {
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  Bytes rgba = ReadFramebufferRgba(width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  // Only the framebuffer goes; the texture attached to it belongs to the caller and lives on.
  glDeleteFramebuffers(1, &framebuffer);
  return rgba;
}

// The coordinates are not checked, and channels must be the image's real pixel size, 3 or 4. In an
// RGBA image 4 pixels wide, pixel (1, 2) starts at (2 * 4 + 1) * 4 = 36, so bytes 36 to 38 are
// returned and the alpha at 39 is left out.
std::vector<int> PixelAt(const Bytes& image, int width, int x, int y, int channels) {
  const uint8_t* p = &image[(static_cast<size_t>(y) * width + x) * channels];
  return {p[0], p[1], p[2]};
}

// The length must be a multiple of 4, because the result is sized by whole pixels: 8 bytes in give
// 6 out.
Bytes RgbaToRgbBytes(const Bytes& rgba) {
  Bytes rgb(rgba.size() / 4 * 3);
  for (size_t i = 0, j = 0; i < rgba.size(); i += 4, j += 3) {
    rgb[j] = rgba[i];
    rgb[j + 1] = rgba[i + 1];
    rgb[j + 2] = rgba[i + 2];
  }
  return rgb;
}

// The element buffer is part of the vertex array's state, so the value read is that of the vertex
// array bound now.
BufferBindings CurrentBufferBindings() {
  BufferBindings b;
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &b.vertexArray);
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &b.arrayBuffer);
  glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &b.elementBuffer);
  glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &b.packBuffer);
  glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &b.unpackBuffer);
  return b;
}

// Zero members unbind, so a default BufferBindings clears all five. Binding a vertex array with
// elementBuffer 0 also removes the element buffer that array held before.
void BindBuffers(const BufferBindings& b) {
  glBindVertexArray(static_cast<GLuint>(b.vertexArray));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(b.elementBuffer));
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(b.arrayBuffer));
  glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(b.packBuffer));
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(b.unpackBuffer));
}

HostBufferObjects::HostBufferObjects() {
  GLuint vertexArray = 0, buffers[4] = {0, 0, 0, 0};
  glGenVertexArrays(1, &vertexArray);
  glGenBuffers(4, buffers);
  const std::vector<uint8_t> fill(1 << 20, 0x5A);
  // A generated name becomes a real buffer object at its first bind. Filling all four through
  // GL_ARRAY_BUFFER is fine, as a buffer is not tied to the target it was first bound to.
  for (GLuint buffer : buffers) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(fill.size()), fill.data(), GL_STATIC_DRAW);
  }
  // Otherwise the last buffer would stay bound and redirect vertex pointers before a test has
  // chosen any binding.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  names_ = {static_cast<GLint>(vertexArray), static_cast<GLint>(buffers[0]), static_cast<GLint>(buffers[1]),
            static_cast<GLint>(buffers[2]), static_cast<GLint>(buffers[3])};
}

// Needs the context still current, so an object of this class must end before the suite's
// tear-down.
HostBufferObjects::~HostBufferObjects() {
  BindBuffers({});
  const GLuint vertexArray = static_cast<GLuint>(names_.vertexArray);
  const GLuint buffers[4] = {static_cast<GLuint>(names_.arrayBuffer), static_cast<GLuint>(names_.elementBuffer),
                             static_cast<GLuint>(names_.packBuffer), static_cast<GLuint>(names_.unpackBuffer)};
  glDeleteVertexArrays(1, &vertexArray);
  glDeleteBuffers(4, buffers);
}

// Binds nothing itself; the result is meant for BindBuffers. Select(true, false, true, false,
// false) yields the vertex array and the element buffer, with 0 for the other three.
BufferBindings HostBufferObjects::Select(bool vertexArray, bool arrayBuffer, bool elementBuffer, bool packBuffer,
                                         bool unpackBuffer) const {
  return {vertexArray ? names_.vertexArray : 0, arrayBuffer ? names_.arrayBuffer : 0,
          elementBuffer ? names_.elementBuffer : 0, packBuffer ? names_.packBuffer : 0,
          unpackBuffer ? names_.unpackBuffer : 0};
}

int EnabledVertexAttribArrays() {
  GLint count = 0;
  glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &count);
  int enabled = 0;
  for (GLint i = 0; i < count; ++i) {
    GLint on = 0;
    glGetVertexAttribiv(static_cast<GLuint>(i), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &on);
    enabled += on ? 1 : 0;
  }
  return enabled;
}

// Two empty images count as equal and give 0.
int MaxAbsDifference(const Bytes& a, const Bytes& b) {
  // One more than two bytes can ever differ by, so images of different size fail whatever
  // tolerance the caller allows.
  if (a.size() != b.size()) return 256;
  int worst = 0;
  for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
  return worst;
}

}  // namespace testgl

// The sanitizer runtime's __tls_get_addr interceptor now and then takes a
// dynamic TLS block of Mesa's (glibc 2.25 and later) for an old glibc layout
// and hands LeakSanitizer a bogus range, which crashes its tracer at exit.
// Dynamic TLS is then left unscanned; the environment may still override this.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  // The sanitizer runtime calls this by name while it starts, before main, so the body should stay
  // a plain literal that depends on nothing else.
  return "intercept_tls_get_addr=0";
}

namespace testgl {

// The entries come in a fixed order, so two snapshots compare with ==, and the names tell which
// value differs.
GLStateValues CurrentGLStateValues() {
  GLStateValues values;
  // Takes queries that yield a single number; one such as GL_VIEWPORT writes four and would
  // overrun value.
  const auto integer = [&](const std::string& name, GLenum query) {
    GLint value = 0;
    glGetIntegerv(query, &value);
    values.emplace_back(name, value);
  };
  // Read before the loop below, which changes the active unit in order to query each unit's
  // texture.
  GLint activeUnit = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
  values.emplace_back("active unit", activeUnit);
  for (int unit = 0; unit < 8; ++unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    integer("texture on unit " + std::to_string(unit), GL_TEXTURE_BINDING_2D);
  }
  // Taking a snapshot must not itself change the state that is being compared.
  glActiveTexture(static_cast<GLenum>(activeUnit));
  integer("program", GL_CURRENT_PROGRAM);
  // The first entry spells out its type because the list's element type is deduced from it; the
  // braced entries after it convert.
  for (const auto& [name, capability] : {std::pair<const char*, GLenum>{"cull face", GL_CULL_FACE},
                                         {"depth test", GL_DEPTH_TEST},
                                         {"scissor test", GL_SCISSOR_TEST},
                                         {"stencil test", GL_STENCIL_TEST},
                                         {"blend", GL_BLEND}})
    values.emplace_back(name, glIsEnabled(capability));
  GLboolean colourMask[4] = {}, depthMask = GL_FALSE;
  glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
  // Packs the four channels into one number, red in bit 0 to alpha in bit 3: all on gives 15, red
  // and alpha alone give 9.
  values.emplace_back("colour mask", colourMask[0] | colourMask[1] << 1 | colourMask[2] << 2 | colourMask[3] << 3);
  values.emplace_back("depth mask", depthMask);
  for (const auto& [name, query] : {std::pair<const char*, GLenum>{"cull face mode", GL_CULL_FACE_MODE},
                                    {"front face", GL_FRONT_FACE},
                                    {"depth func", GL_DEPTH_FUNC},
                                    {"blend src rgb", GL_BLEND_SRC_RGB},
                                    {"blend dst rgb", GL_BLEND_DST_RGB},
                                    {"blend src alpha", GL_BLEND_SRC_ALPHA},
                                    {"blend dst alpha", GL_BLEND_DST_ALPHA},
                                    {"blend equation rgb", GL_BLEND_EQUATION_RGB},
                                    {"blend equation alpha", GL_BLEND_EQUATION_ALPHA},
                                    {"pack alignment", GL_PACK_ALIGNMENT},
                                    {"pack row length", GL_PACK_ROW_LENGTH},
                                    {"pack skip rows", GL_PACK_SKIP_ROWS},
                                    {"pack skip pixels", GL_PACK_SKIP_PIXELS},
                                    {"unpack alignment", GL_UNPACK_ALIGNMENT},
                                    {"unpack row length", GL_UNPACK_ROW_LENGTH},
                                    {"unpack skip rows", GL_UNPACK_SKIP_ROWS},
                                    {"unpack skip pixels", GL_UNPACK_SKIP_PIXELS}})
    integer(name, query);
  return values;
}

}  // namespace testgl
