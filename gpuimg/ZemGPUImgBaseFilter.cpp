/*
 * Draws an input texture through a shader program over a quad that fills the viewport, usually
 * into an offscreen target. RenderIntoTarget prepares the target, sets the viewport, decides
 * whether a clear is needed and calls DrawQuad, which gets the program on first use, binds the
 * input and draws from client memory. InitProgram caches the attribute and uniform locations, so
 * it must run before anything that binds inputs or draws. Rendering and releasing both need the
 * context that holds the program to be current.
 */
#include "gpuimg/ZemGPUImgBaseFilter.h"

#include <vector>

#include "gpuimg/GLHostState.h"
#include "gpuimg/GLTexture.h"
#include "gpuimg/LogPrintf.h"
#include "gpuimg/SharedPrograms.h"

// The quad supplies three components per position and GL fills in w = 1, so the values serve
// directly as clip coordinates.
const char* const kPassThroughVertexShader = R"(
attribute vec4 position;
attribute vec4 inputTextureCoordinate;
varying vec2 textureCoordinate;
void main()
{
    gl_Position = position;
    textureCoordinate = inputTextureCoordinate.xy;
}
)";

// A true isRGBOrBGR passes the colour through; false exchanges red and blue, so (1, 0, 0, 1) is
// written as (0, 0, 1, 1).
const char* const kPassThroughFragmentShader = R"(
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform bool isRGBOrBGR;
void main()
{
    vec4 color = texture2D(inputImageTexture, textureCoordinate);
    if (isRGBOrBGR)
        gl_FragColor = color;
    else
        gl_FragColor = color.bgra;
}
)";

const char* const kStageInputsShader = R"(
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform bool isRGBOrBGR;
)";

// The function must be defined in stageSource and map a vec4 to a vec4. The stage text must not
// declare the three inputs again and should end with a newline, since main follows directly.
std::string SingleStageFragmentShader(const char* stageSource, const char* function) {
  return std::string(kStageInputsShader) + stageSource + "void main()\n{\n    vec4 result = " + function +
         "(texture2D(inputImageTexture, textureCoordinate));\n"
         "    if (isRGBOrBGR)\n        gl_FragColor = result;\n    else\n        gl_FragColor = result.bgra;\n}\n";
}

namespace {

// Corners run top left, bottom left, bottom right, top right, and the texture coordinates follow
// the same order with t = 1 at the top. DrawQuadFlipped relies on this order.
const float kQuadVertices[12] = {-1.f, 1.f, 0.f, -1.f, -1.f, 0.f, 1.f, -1.f, 0.f, 1.f, 1.f, 0.f};
const float kQuadTexCoords[8] = {0.f, 1.f, 0.f, 0.f, 1.f, 0.f, 1.f, 1.f};
const unsigned short kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

// Prints a shader's or program's info log under the framework's rule: only a
// log longer than one character is printed.
template <typename GetLength, typename GetLog>
void PrintInfoLog(GLuint object, const char* format, GetLength getLength, GetLog getLog) {
  GLint length = 0;
  getLength(object, GL_INFO_LOG_LENGTH, &length);
  // The length counts the terminating zero, so 1 means an empty log.
  if (length <= 1) return;
  std::vector<char> log(length);
  getLog(object, length, nullptr, log.data());
  LogPrintf(format, log.data());
}

void ClearColourAndDepth() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

}  // namespace

// Scissor and colour masks limit a clear and a draw alike; these do not.
bool QuadWritesEveryPixel() {
  // Each of these can drop fragments or mix them with the old pixel, for example a restart index
  // equal to one of the quad's indices, so the target's previous contents could show through.
  for (GLenum capability : {GL_BLEND, GL_DEPTH_TEST, GL_ALPHA_TEST, GL_CULL_FACE, GL_COLOR_LOGIC_OP,
                            GL_POLYGON_STIPPLE, GL_PRIMITIVE_RESTART})
    if (glIsEnabled(capability)) return false;
  GLint polygonMode[2] = {GL_FILL, GL_FILL};
  glGetIntegerv(GL_POLYGON_MODE, polygonMode);
  return polygonMode[0] == GL_FILL;
}

// The texels must hold 256 x rowCount x 4 bytes, 3072 for three rows. Clamping keeps a lookup at
// one end of a curve from wrapping round to the other.
GLuint CreateCurveTexture(const unsigned char* rgbaTexels, int rowCount) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  return CreateTexture2D(GL_RGBA, 256, rowCount, GL_RGBA, rgbaTexels, GL_CLAMP_TO_EDGE);
}

// Needs 512 hex digits of either case, two per entry with the high digit first: "7f" gives 7 x 16
// + 15 = 127.
void ParseHexCurve(const char* hexDigits, unsigned char entries[256]) {
  auto nibble = [](char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    return digit - 'A' + 10;
  };
  for (int i = 0; i < 256; ++i)
    entries[i] = static_cast<unsigned char>(nibble(hexDigits[2 * i]) * 16 + nibble(hexDigits[2 * i + 1]));
}

// No GL call is made here, so a filter can be constructed before any context exists; the program
// is built on first use.
ZemGPUImgBaseFilter::ZemGPUImgBaseFilter()
    : program(0),
      positionAttribLocation(-1),
      texCoordAttribLocation(-1),
      isRGBOrBGRUniformLocation(-1),
      inputImageTextureUniformLocation(-1),
      vertexShaderSource(kPassThroughVertexShader),
      fragmentShaderSource(kPassThroughFragmentShader),
      inputTexture(0) {
  for (int i = 0; i < 12; ++i) quadVertices[i] = kQuadVertices[i];
  for (int i = 0; i < 8; ++i) quadTexCoords[i] = kQuadTexCoords[i];
  for (int i = 0; i < 6; ++i) quadIndices[i] = kQuadIndices[i];
}

ZemGPUImgBaseFilter::~ZemGPUImgBaseFilter() { ZemGPUImgBaseFilter::ReleaseGLResources(); }

// Can be called repeatedly: a zero program is ignored and the other two skip what does not exist.
// The zero also makes the next InitProgram acquire a program again.
void ZemGPUImgBaseFilter::ReleaseGLResources() {
  SharedPrograms::Release(program);
  program = 0;
  frameBuffer.Release();
  inputSampler.Release();
}

GLuint ZemGPUImgBaseFilter::CompileShader(GLenum type, const char* source) {
  GLuint shader = glCreateShader(type);
  if (!shader) return 0;
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled) return shader;
  PrintInfoLog(shader, "Error compiling shader:\n%s\n", glGetShaderiv, glGetShaderInfoLog);
  glDeleteShader(shader);
  return 0;
}

// A failure at any step deletes what the earlier steps made and returns 0. On success the caller
// owns the program.
GLuint ZemGPUImgBaseFilter::CreateProgram(const char* vertexSource, const char* fragmentSource) {
  GLuint vertexShader = CompileShader(GL_VERTEX_SHADER, vertexSource);
  if (!vertexShader) return 0;
  GLuint fragmentShader = CompileShader(GL_FRAGMENT_SHADER, fragmentSource);
  if (!fragmentShader) {
    glDeleteShader(vertexShader);
    return 0;
  }
  GLuint built = glCreateProgram();
  if (!built) {
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    return 0;
  }
  glAttachShader(built, vertexShader);
  glAttachShader(built, fragmentShader);
  glLinkProgram(built);
  GLint linked = GL_FALSE;
  glGetProgramiv(built, GL_LINK_STATUS, &linked);
  // The program keeps its attached shaders alive; ours go either way.
  glDeleteShader(vertexShader);
  glDeleteShader(fragmentShader);
  if (linked) return built;
  PrintInfoLog(built, "Error linking program:\n%s\n", glGetProgramiv, glGetProgramInfoLog);
  glDeleteProgram(built);
  return 0;
}

// The texts count only while there is no program; later calls with other texts keep the current
// one until ReleaseGLResources. After a failed build program stays 0, so the next call tries
// again.
GLuint ZemGPUImgBaseFilter::InitProgram(const std::string& vertexSource, const std::string& fragmentSource) {
  if (program) {
    glUseProgram(program);
    return program;
  }
  program = SharedPrograms::Acquire(vertexSource, fragmentSource);
  if (program) {
    positionAttribLocation = glGetAttribLocation(program, "position");
    texCoordAttribLocation = glGetAttribLocation(program, "inputTextureCoordinate");
    inputImageTextureUniformLocation = glGetUniformLocation(program, "inputImageTexture");
    isRGBOrBGRUniformLocation = glGetUniformLocation(program, "isRGBOrBGR");
  } else {
    // Old locations must not outlive their program: -1 makes the uniform calls do nothing and the
    // draw skip its arrays.
    positionAttribLocation = texCoordAttribLocation = -1;
    inputImageTextureUniformLocation = isRGBOrBGRUniformLocation = -1;
  }
  glUseProgram(program);
  return program;
}

// Uniform values belong to the program, which other filters may share, so they are set again
// before each draw instead of once after the build.
void ZemGPUImgBaseFilter::BindInputTexture(GLuint texture, bool isRGBOrBGR) {
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glUniform1i(inputImageTextureUniformLocation, 0);
  glUniform1i(isRGBOrBGRUniformLocation, isRGBOrBGR ? 1 : 0);
}

void ZemGPUImgBaseFilter::SetTexelOffsetUniforms() { SetTexelOffsetUniforms(program); }

// glUniform writes to the program in use, so ownProgram must already be current; naming it here
// only finds the locations.
void ZemGPUImgBaseFilter::SetTexelOffsetUniforms(GLuint ownProgram) {
  UploadTexelOffsets(glGetUniformLocation(ownProgram, "texelWidthOffset"),
                     glGetUniformLocation(ownProgram, "texelHeightOffset"));
}

void ZemGPUImgBaseFilter::SetTexelOffsetUniforms(GLint& widthLocation, GLint& heightLocation) {
  widthLocation = UniformLocation("texelWidthOffset");
  heightLocation = UniformLocation("texelHeightOffset");
  UploadTexelOffsets(widthLocation, heightLocation);
}

void ZemGPUImgBaseFilter::UploadTexelOffsets(GLint widthLocation, GLint heightLocation) {
  float texelWidth = 0.0f, texelHeight = 0.0f;
  ViewportTexelSize(texelWidth, texelHeight);
  glUniform1f(widthLocation, texelWidth);
  glUniform1f(heightLocation, texelHeight);
}

// Takes the size from the current viewport, so the target's viewport must be set first. A 640 x
// 480 viewport gives 0.0015625 and about 0.0020833.
void ZemGPUImgBaseFilter::ViewportTexelSize(float& texelWidth, float& texelHeight) {
  GLint viewport[4] = {0, 0, 1, 1};
  glGetIntegerv(GL_VIEWPORT, viewport);
  texelWidth = 1.0f / static_cast<float>(viewport[2]);
  texelHeight = 1.0f / static_cast<float>(viewport[3]);
}

void ZemGPUImgBaseFilter::BindExtraTexture(const char* samplerName, GLuint texture, int unit) {
  BindExtraTexture(program, samplerName, texture, unit);
}

// Leaves the given unit active. The unit should not be 0, which carries the input texture;
// UnbindExtraTexture makes 0 active again after the draw.
void ZemGPUImgBaseFilter::BindExtraTexture(GLuint ownProgram, const char* samplerName, GLuint texture, int unit) {
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, texture);
  glUniform1i(glGetUniformLocation(ownProgram, samplerName), unit);
}

void ZemGPUImgBaseFilter::UnbindExtraTexture(int unit) {
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
}

void ZemGPUImgBaseFilter::SetShaderParams(GLuint texture, bool isRGBOrBGR) {
  InitProgram(vertexShaderSource, fragmentShaderSource);
  glUseProgram(program);
  BindInputTexture(texture, isRGBOrBGR);
}

void ZemGPUImgBaseFilter::DrawQuadWith(const float* vertices, const float* texCoords) {
  DrawQuadWithAttributes(positionAttribLocation, texCoordAttribLocation, vertices, texCoords);
}

void ZemGPUImgBaseFilter::DrawQuadWithAttributes(GLint positionLocation, GLint texCoordLocation,
                                                 const float* vertices, const float* texCoords) {
  // The arrays live in the caller's memory: a host's buffer bindings must not
  // redirect them, and no array may stay enabled once that memory is gone.
  ScopedClientVertexArrays clientArrays;
  // A program that failed to build has no locations; GL would reject index
  // -1 anyway, so skip the arrays and let the draw do nothing useful.
  if (positionLocation < 0) ClearInsteadOfEmptyDraw();
  if (positionLocation >= 0) {
    // The arrays are tightly packed, 12 bytes per position and 8 per texture coordinate, and must
    // cover all four corners.
    glVertexAttribPointer(positionLocation, 3, GL_FLOAT, GL_FALSE, 12, vertices);
    glEnableVertexAttribArray(positionLocation);
  }
  if (texCoordLocation >= 0) {
    glVertexAttribPointer(texCoordLocation, 2, GL_FLOAT, GL_FALSE, 8, texCoords);
    glEnableVertexAttribArray(texCoordLocation);
  }
  glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, quadIndices);
  if (positionLocation >= 0) glDisableVertexAttribArray(positionLocation);
  if (texCoordLocation >= 0) glDisableVertexAttribArray(texCoordLocation);
}

// Makes up for the clear that RenderIntoTarget skipped in the expectation of a full draw;
// otherwise a reused target would keep its previous picture. Outside such a pass the flag is
// false, so a direct draw does not clear the bound framebuffer.
void ZemGPUImgBaseFilter::ClearInsteadOfEmptyDraw() {
  if (clearLeftToDraw_) ClearColourAndDepth();
}

void ZemGPUImgBaseFilter::DrawQuad() {
  SetShaderParams(inputTexture, true);
  DrawQuadWith(quadVertices, quadTexCoords);
}

// Unlike DrawQuad this sets up neither program nor input, so SetShaderParams or its equivalent
// must come first.
void ZemGPUImgBaseFilter::DrawQuadFlipped(bool vertical, bool horizontal) {
  float coords[8];
  for (int k = 0; k < 4; ++k) {
    // Reading the corners backwards pairs top left with top right and bottom left with bottom
    // right, which mirrors s and leaves t alone.
    const int from = horizontal ? 3 - k : k;
    coords[2 * k] = quadTexCoords[2 * from];
    coords[2 * k + 1] = quadTexCoords[2 * from + 1];
  }
  if (vertical) {
    // Corners 0 and 1 share the left edge, 2 and 3 the right, so swapping within each pair mirrors
    // t: without a horizontal flip, top left goes from (0, 1) to (0, 0).
    for (int pair : {0, 2}) {
      std::swap(coords[2 * pair], coords[2 * (pair + 1)]);
      std::swap(coords[2 * pair + 1], coords[2 * (pair + 1) + 1]);
    }
  }
  DrawQuadWith(quadVertices, coords);
}

// The texture returned still belongs to this filter's own target, so a later render through it may
// overwrite or replace the picture.
int ZemGPUImgBaseFilter::RenderToTexture(GLuint texture, int* outTexture, int width, int height) {
  *outTexture = static_cast<int>(RenderIntoTarget(texture, frameBuffer, width, height));
  return *outTexture;
}

// The input must not be the target's own colour texture, since reading what is being drawn is
// undefined in GL. The caller's viewport is put back, but framebuffer 0 is bound at the end
// whatever was bound before.
GLuint ZemGPUImgBaseFilter::RenderIntoTarget(GLuint texture, GPUImgFrameBuffer& target, int width, int height) {
  if (target.Prepare(width, height)) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Has to precede DrawQuad, because texel offsets are computed from the viewport.
    glViewport(0, 0, width, height);
    // The draw overwrites every pixel and nothing tests depth: a clear
    // would change no pixel.
    clearLeftToDraw_ = bDrawCoversTarget && QuadWritesEveryPixel();
    if (!clearLeftToDraw_) ClearColourAndDepth();
    inputTexture = texture;
    // The sampler belongs to the texture unit, so it stays in force when DrawQuad binds the
    // texture to unit 0 again; Unbind then restores the unit's earlier sampler.
    if (bSamplesInputAtTexelCentres) inputSampler.Bind(0, texture, width, height);
    DrawQuad();
    if (bSamplesInputAtTexelCentres) inputSampler.Unbind();
    clearLeftToDraw_ = false;
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  return target.colorTexture;
}
