// Shared helpers of the GL tests: the library's own context, made once per
// test process, and small upload / read-back helpers.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gpuimg/GLHeaders.h"
#include "gpuimg/ZemGPUImgBaseFilter.h"

namespace testgl {

using Bytes = std::vector<uint8_t>;

// Fixture whose suite owns the library's hidden window and context.
class GLTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
};

// Deterministic RGB pattern of width x height with distinct neighbours.
Bytes PatternRgb(int width, int height, int seed = 0);

// One flat RGB colour.
Bytes FlatRgb(int width, int height, uint8_t r, uint8_t g, uint8_t b);

// Uploads packed RGB rows as a new texture (row 0 first, linear, clamped).
GLuint UploadRgb(const Bytes& rgb, int width, int height);

// Uploads packed RGBA rows as a new texture (row 0 first, linear, clamped).
GLuint UploadRgba(const Bytes& rgba, int width, int height);

// Renders input through the filter into its own target of width x height
// and reads the result back as packed RGBA.
Bytes RenderFilterRgba(ZemGPUImgBaseFilter& filter, GLuint input, int width, int height);

// Draws input into a target of its own of width x height straight after
// filter.SetShaderParams(input, isRGBOrBGR), as a host drawing with the
// filter would, and reads it back as packed RGBA. Units 3 and 4 are left
// empty and unit 0 active.
Bytes DrawAfterSetShaderParams(ZemGPUImgBaseFilter& filter, GLuint input, int width, int height, bool isRGBOrBGR);

// Reads a texture's level 0 back as packed RGBA rows (GL row 0 first),
// through a framebuffer of its own.
Bytes ReadTextureRgba(GLuint texture, int width, int height);

// Reads (0, 0, width, height) of the bound framebuffer as packed RGBA.
Bytes ReadFramebufferRgba(int width, int height);

// The RGB bytes of pixel (x, y) of packed RGBA or RGB rows.
std::vector<int> PixelAt(const Bytes& image, int width, int x, int y, int channels);

// Drops the alpha of packed RGBA.
Bytes RgbaToRgbBytes(const Bytes& rgba);

// Largest absolute difference between two byte images of equal size.
int MaxAbsDifference(const Bytes& a, const Bytes& b);

// What a host may leave bound in a context it shares with the library: a
// vertex array, and buffer objects on the four targets that redirect client
// pointers. 0 = nothing bound.
struct BufferBindings {
  GLint vertexArray = 0, arrayBuffer = 0, elementBuffer = 0, packBuffer = 0, unpackBuffer = 0;
  bool operator==(const BufferBindings& o) const {
    return vertexArray == o.vertexArray && arrayBuffer == o.arrayBuffer && elementBuffer == o.elementBuffer &&
           packBuffer == o.packBuffer && unpackBuffer == o.unpackBuffer;
  }
};
BufferBindings CurrentBufferBindings();
// Binds the vertex array first, so that the element buffer goes into it.
void BindBuffers(const BufferBindings& bindings);

// A host's own vertex array and one buffer per target, each buffer 1 MiB of
// 0x5A, so that a read or write through it lands in the wrong place quietly.
class HostBufferObjects {
 public:
  HostBufferObjects();
  ~HostBufferObjects();
  HostBufferObjects(const HostBufferObjects&) = delete;
  HostBufferObjects& operator=(const HostBufferObjects&) = delete;
  // The objects' names, each kept only where its flag is set.
  BufferBindings Select(bool vertexArray, bool arrayBuffer, bool elementBuffer, bool packBuffer,
                        bool unpackBuffer) const;

 private:
  BufferBindings names_;
};

// The fixed-function state, texture units 0 to 7, the current program and the
// pixel store parameters, each as a named value: what a host expects to find
// as it left it after a call of the library.
using GLStateValues = std::vector<std::pair<std::string, GLint>>;
GLStateValues CurrentGLStateValues();

// Number of vertex attribute arrays enabled in the bound vertex array.
int EnabledVertexAttribArrays();

// Runs body with standard output captured and returns what it printed.
template <typename Body>
std::string CaptureStdout(Body body) {
  fflush(stdout);
  ::testing::internal::CaptureStdout();
  body();
  fflush(stdout);
  return ::testing::internal::GetCapturedStdout();
}

template <typename Body>
std::string CaptureStderr(Body body) {
  fflush(stderr);
  ::testing::internal::CaptureStderr();
  body();
  fflush(stderr);
  return ::testing::internal::GetCapturedStderr();
}

}  // namespace testgl
