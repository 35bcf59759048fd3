// Base of every GPU filter: a program built from two shader texts on first
// use, a full-screen quad drawn from client memory, and rendering into the
// filter's own render target. No GL call is made before first use.
#pragma once
#include <string>

#include "gpuimg/GLHeaders.h"
#include "gpuimg/GLTexture.h"
#include "gpuimg/GPUImgFrameBuffer.h"
#include "gpuimg/TexelCentreSampler.h"

class ZemGPUImgBaseFilter {
 public:
  ZemGPUImgBaseFilter();
  ~ZemGPUImgBaseFilter();
  ZemGPUImgBaseFilter(const ZemGPUImgBaseFilter&) = delete;
  ZemGPUImgBaseFilter& operator=(const ZemGPUImgBaseFilter&) = delete;

  // Slot 0: deletes the program and the render target's objects; texts, quad
  // and parameters stay, so the next use rebuilds everything.
  virtual void ReleaseGLResources();
  // Slot 1: builds or selects the program and sets the shader's inputs.
  virtual void SetShaderParams(GLuint inputTexture, bool isRGBOrBGR);
  // Slot 2: draws inputTexture over the quad into the bound framebuffer.
  virtual void DrawQuad();
  // Slot 3: renders inputTexture into the filter's own target of width x
  // height and hands out its colour texture (also through outTexture).
  virtual int RenderToTexture(GLuint inputTexture, int* outTexture, int width, int height);
  // The base render into a target the caller lends in place of the filter's
  // own, which stays as it was; returns the target's colour texture.
  GLuint RenderIntoTarget(GLuint inputTexture, GPUImgFrameBuffer& target, int width, int height);

  // Selects the program, building it from the two texts while there is none.
  GLuint InitProgram(const std::string& vertexSource, const std::string& fragmentSource);
  static GLuint CreateProgram(const char* vertexSource, const char* fragmentSource);
  static GLuint CompileShader(GLenum type, const char* source);
  // Draws the quad's six indices with caller-given vertices (4 x xyz) and
  // texture coordinates (4 x st); the program must be current. Host buffer
  // and vertex-array bindings are kept out of the draw and left as found;
  // the attribute arrays are disabled again after it.
  void DrawQuadWith(const float* vertices, const float* texCoords);
  void DrawQuadFlipped(bool vertical, bool horizontal);

  GLuint program;
  int positionAttribLocation;
  int texCoordAttribLocation;
  int isRGBOrBGRUniformLocation;
  int inputImageTextureUniformLocation;
  std::string vertexShaderSource;
  std::string fragmentShaderSource;
  float quadVertices[12];
  float quadTexCoords[8];
  unsigned short quadIndices[6];
  GLuint inputTexture;
  GPUImgFrameBuffer frameBuffer;
  // Set by subclasses whose every read of the input on unit 0 falls on a
  // texel centre of an input as large as the target: RenderToTexture then
  // lends the input nearest sampling, which reads the same texels faster.
  bool bSamplesInputAtTexelCentres = false;
  TexelCentreSampler inputSampler;
  // Set by subclasses whose DrawQuad writes every pixel of the target with
  // opaque values: RenderToTexture then clears the target only where the
  // clear could still show (host state that tests, mixes or culls
  // fragments), and a draw that finds no program clears instead.
  bool bDrawCoversTarget = false;

 protected:
  // Steps every fragment text shares: the input on unit 0, its sampler, and
  // the output channel order.
  void BindInputTexture(GLuint texture, bool isRGBOrBGR);
  // Sets "texelWidthOffset" and "texelHeightOffset" of the current program to
  // one over the current viewport's width and height.
  void SetTexelOffsetUniforms();
  // The same for a program of the filter's own other than `program`, which
  // must be the current one.
  static void SetTexelOffsetUniforms(GLuint ownProgram);
  // The same for `program`, also keeping the two locations it looked up.
  void SetTexelOffsetUniforms(GLint& widthLocation, GLint& heightLocation);
  // One over the current viewport's width and height.
  static void ViewportTexelSize(float& texelWidth, float& texelHeight);
  // Binds texture to unit and points the program's sampler uniform at it.
  void BindExtraTexture(const char* samplerName, GLuint texture, int unit);
  // The same for a program other than `program`, which must be current.
  static void BindExtraTexture(GLuint ownProgram, const char* samplerName, GLuint texture, int unit);
  // Leaves unit with no texture bound and unit 0 active again.
  static void UnbindExtraTexture(int unit);
  // DrawQuadWith for a program of the filter's own, with its attribute
  // locations (-1 skips an attribute).
  void DrawQuadWithAttributes(GLint positionLocation, GLint texCoordLocation, const float* vertices,
                              const float* texCoords);
  GLint UniformLocation(const char* name) const { return glGetUniformLocation(program, name); }
  // For a filter that covers its target: a draw that cannot happen leaves
  // the target as the skipped clear would have.
  void ClearInsteadOfEmptyDraw();

 private:
  static void UploadTexelOffsets(GLint widthLocation, GLint heightLocation);
  // RenderToTexture left the clear to a draw that covers the target.
  bool clearLeftToDraw_ = false;
};

// True when a full-screen quad of opaque fragments writes every pixel of the
// bound target: the host left nothing on that drops, mixes or thins them.
bool QuadWritesEveryPixel();

// Fragment text of a pass made of one stage. stageSource declares what the
// stage reads beyond the input and defines `vec4 function(vec4 c)`; the pass
// applies it to the input at textureCoordinate and writes the result in the
// order isRGBOrBGR asks for. Passes written this way can also be chained
// inside one program (the skin-beauty chain does).
std::string SingleStageFragmentShader(const char* stageSource, const char* function);

// Declarations every stage of a single-stage text may use: the varying, the
// input sampler and the output order flag.
extern const char* const kStageInputsShader;

// Shader text of the pass-through vertex stage every filter shares.
extern const char* const kPassThroughVertexShader;
// Shader text of the pass-through fragment stage of the base filter.
extern const char* const kPassThroughFragmentShader;

// An RGBA8 texture 256 texels wide and rowCount (1 or 2) rows high holding
// tone curves, linear and clamped to edge, as the colour filters sample them.
GLuint CreateCurveTexture(const unsigned char* rgbaTexels, int rowCount);

// Reads a tone curve written as 512 hexadecimal digits, two per entry,
// entry 0 first.
void ParseHexCurve(const char* hexDigits, unsigned char entries[256]);
