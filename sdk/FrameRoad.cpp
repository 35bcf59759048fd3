// The frame exports: the image road (host bytes or a Mat) and the texture
// road (a host texture), both ending in the same two stages.
#include "sdk/FrameRoad.h"

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

#include "facetrack/FaceDetection.h"
#include "gpuimg/GLHostState.h"
#include "gpuimg/GLTexture.h"
#include "gpuimg/RowBandTransfer.h"
#include "gpuimg/ZemImgUtil.h"
#include "sdk/GLEnvironment.h"
#include "sdk/GLExportGuard.h"
#include "sdk/Performance.h"
#include "sdk/QMZARSDK.h"
#include "sdk/SdkGlobals.h"

void DrawTextureWithFilter(ZemGPUImgBaseFilter& filter, GLuint texture) {
  filter.ZemGPUImgBaseFilter::SetShaderParams(texture, true);
  // The draw takes a copy of the coordinates, so that no filter's own quad
  // can be changed by the display path.
  float texCoords[8];
  for (int i = 0; i < 8; ++i) texCoords[i] = filter.quadTexCoords[i];
  filter.DrawQuadWith(filter.quadVertices, texCoords);
}

DetectionCopySize DetectionCopySizeFor(int width, int height) {
  const float byShorterSide = static_cast<float>(width < height ? width : height) / 240.0f;
  const float byLongerSide = static_cast<float>(width > height ? width : height) / 320.0f;
  const float scale = byShorterSide < byLongerSide ? byShorterSide : byLongerSide;
  // A frame without pixels has no copy; its render target is then incomplete.
  if (!(scale > 0.0f)) return {scale, 0, 0};
  return {scale, static_cast<int>(static_cast<float>(width) / scale),
          static_cast<int>(static_cast<float>(height) / scale)};
}

void ForgetLastResult() {
  g_lastResultTexture = 0;
  g_lastResultWidth = 0;
  g_lastResultHeight = 0;
}

namespace {

class ViewportGuard {
 public:
  ViewportGuard() { glGetIntegerv(GL_VIEWPORT, saved_); }
  ~ViewportGuard() { glViewport(saved_[0], saved_[1], saved_[2], saved_[3]); }
  ViewportGuard(const ViewportGuard&) = delete;
  ViewportGuard& operator=(const ViewportGuard&) = delete;

 private:
  GLint saved_[4] = {0, 0, 0, 0};
};

// A frame that fails between hand-over and collection still collects: in
// modes 0 and 1 the detection thread reads the frame, which the unwinding is
// about to free.
class DetectionCollectedOnFailure {
 public:
  DetectionCollectedOnFailure() = default;
  ~DetectionCollectedOnFailure() {
    if (std::uncaught_exceptions() == exceptions_) return;
    try {
      CollectFaceDetection();
    } catch (...) {
    }
  }
  DetectionCollectedOnFailure(const DetectionCollectedOnFailure&) = delete;
  DetectionCollectedOnFailure& operator=(const DetectionCollectedOnFailure&) = delete;

 private:
  int exceptions_ = std::uncaught_exceptions();
};

void ClearBoundFramebuffer() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

void UnbindFramebuffer() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

// Reads (0, 0, width, height) of the bound framebuffer as packed RGB rows,
// the bottom row first.
void ReadBackRgb(unsigned char* out, int width, int height) { ReadPixelsToClient(width, height, GL_RGB, out); }

// Every pass needs the frame in one texture, one depth renderbuffer and one
// viewport: a larger frame would fail in all of them and leave stale pixels.
bool FrameFitsGL(int width, int height) {
  GLint maxTexture = 0, maxRenderbuffer = 0, maxViewport[2] = {0, 0};
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRenderbuffer);
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
  const GLint side = std::min(maxTexture, maxRenderbuffer);
  return width <= std::min(side, maxViewport[0]) && height <= std::min(side, maxViewport[1]);
}

bool RefuseFrame(int width, int height) {
  std::printf("(>_<) Frame %d x %d is larger than GL can render!!!! \n\n", width, height);
  return false;
}

// The image road also draws into the hidden window and reads it back: the
// window must grow to the frame first.
bool ImageFrameFits(int width, int height) {
  if (FrameFitsGL(width, height) && EnsureWindowCoversFrame(width, height)) return true;
  return RefuseFrame(width, height);
}

bool TextureFrameFits(int width, int height) {
  return FrameFitsGL(width, height) || RefuseFrame(width, height);
}

// A new frame size has every pass remake its target: Mesa frees the old
// frame-sized blocks, and the allocator would keep them resident, above the
// next size's new ones, for as long as the process runs.
void ReturnFreedMemory() { malloc_trim(0); }

// Stage A, detection hand-over and stage B on one texture; returns the result.
int RenderStages(GLuint texture, int width, int height, bool turned) {
  int stageA = 0;
  RenderRoadBeautyAndColorStage(texture, &stageA, width, height, turned);
  CollectFaceDetection();
  int result = 0;
  RenderFaceShapeAndStickerStage(static_cast<GLuint>(stageA), &result, width, height);
  if (width != g_lastResultWidth || height != g_lastResultHeight) ReturnFreedMemory();
  g_lastResultTexture = result;
  g_lastResultWidth = width;
  g_lastResultHeight = height;
  return result;
}

// Reads the result texture as packed RGB rows, as ReadBackResult gives them,
// through a framebuffer of its own; false when it cannot be read so.
bool ReadResultRows(GLuint texture, int width, int height, unsigned char* out, bool imageOrder) {
  if (texture == 0) return false;
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete) ReadRgbaAsRgbRows(width, height, imageOrder, imageOrder, g_frameRowsRgba, out);
  UnbindFramebuffer();
  glDeleteFramebuffers(1, &framebuffer);
  return complete;
}

}  // namespace

// The frame goes up as 4-byte rows in reverse order, turned as stage A's flip
// pass would turn it and in the layout of the render targets: Mesa keeps RGB
// textures as 4-byte texels and converts an RGB upload pixel by pixel. The
// texture repeats like the flip pass's target, so the first passes read the
// same texels at its borders.
void UploadTurnedFrame(const ZemImgUtil::Mat& image) {
  UploadRgbRowsAsRgba(image.data, image.cols, image.rows, true, GL_REPEAT, g_frameRowsRgba, &g_inputImageTexture);
}

bool ReadBackResult(int texture, int width, int height, unsigned char* out, bool imageOrder) {
  if (ReadResultRows(static_cast<GLuint>(texture), width, height, out, imageOrder)) return true;
  if (texture != 0) {
    ClearBoundFramebuffer();
    DrawTextureWithFilter(g_displayFilter, static_cast<GLuint>(texture));
  }
  ReadBackRgb(out, width, height);
  return false;
}

namespace {

// The road works on its own copy of the host's bytes, in a buffer that lives
// from frame to frame: a new frame-sized block every frame would leave the
// allocator's freed blocks resident.
ZemImgUtil::Mat& CopyOfHostFrame(const unsigned char* rgb, int width, int height) {
  g_hostFrameCopy.Create(height, width, 2, rgb);
  return g_hostFrameCopy;
}

// The image road up to the result; the window receives the result only when
// asked (a read-back takes the result from its own target instead).
int RenderImageRoad(ZemImgUtil::Mat& image, bool drawIntoWindow) {
  if (!g_bSDKRunning) return 0;
  const int width = image.cols;
  const int height = image.rows;
  if (!ImageFrameFits(width, height)) return 0;

  g_detectionScale = 1.0f;
  DispatchFaceDetection(&image, 1.0f);
  const DetectionCollectedOnFailure collectOnFailure;

  float start = GetSecondsNow();
  UploadTurnedFrame(image);
  PrintStageTimeSince(perf::kUpload, start);

  glViewport(0, 0, width, height);
  if (drawIntoWindow) ClearBoundFramebuffer();
  const int result = RenderStages(g_inputImageTexture, width, height, true);

  start = GetSecondsNow();
  if (drawIntoWindow) DrawTextureWithFilter(g_displayFilter, static_cast<GLuint>(result));
  PrintStageTimeSince(perf::kDisplay, start);
  return result;
}

int RenderMatIntoWindow(ZemImgUtil::Mat& image) { return RenderImageRoad(image, true); }

int RenderMatAndReadBack(ZemImgUtil::Mat& image, ZemImgUtil::Mat& result) {
  if (!ImageFrameFits(image.cols, image.rows)) return 0;
  ViewportGuard viewport;
  glViewport(0, 0, image.cols, image.rows);
  const int texture = RenderImageRoad(image, false);

  const float start = GetSecondsNow();
  if (result.rows == 0 || result.cols == 0 || result.rows != image.rows || result.cols != image.cols ||
      result.type != 2)
    result.Create(image.rows, image.cols, 2);
  if (!ReadBackResult(texture, image.cols, image.rows, result.data, true)) {
    result.FlipRows();
    result.SwapRB();
  }
  PrintStageTimeSince(perf::kReadBack, start);
  return texture;
}

int RenderImageIntoWindow(const unsigned char* rgb, int width, int height) {
  if (!ImageFrameFits(width, height)) return 0;
  ViewportGuard viewport;
  glViewport(0, 0, width, height);
  return RenderMatIntoWindow(CopyOfHostFrame(rgb, width, height));
}

int RenderImageAndReadBack(const unsigned char* rgb, int width, int height, unsigned char* outRgb) {
  if (!ImageFrameFits(width, height)) return 0;
  ViewportGuard viewport;
  glViewport(0, 0, width, height);
  const int texture = RenderImageRoad(CopyOfHostFrame(rgb, width, height), false);

  const float start = GetSecondsNow();
  ReadBackResult(texture, width, height, outRgb, false);
  PrintStageTimeSince(perf::kReadBack, start);
  return texture;
}

int RenderImageToTexture(const unsigned char* rgb, int width, int height, int* outTexture) {
  ViewportGuard viewport;
  glViewport(0, 0, width, height);
  *outTexture = RenderImageIntoWindow(rgb, width, height);
  return *outTexture;
}

int RenderHostTexture(int texture, int width, int height, int* outTexture) {
  if (!TextureFrameFits(width, height)) return 0;
  GLuint source = static_cast<GLuint>(texture);
  if (g_inputTextureFlipVertical != 0 || g_inputTextureFlipHorizontal != 0) {
    g_inputFlipFilter.bFlipVertical = g_inputTextureFlipVertical != 0;
    g_inputFlipFilter.bFlipHorizontal = g_inputTextureFlipHorizontal != 0;
    int flipped = 0;
    g_inputFlipFilter.RenderToTexture(source, &flipped, width, height);
    source = static_cast<GLuint>(flipped);
  }

  const DetectionCopySize copy = DetectionCopySizeFor(width, height);
  g_detectionScale = copy.scale;

  float start = GetSecondsNow();
  if (!g_detectionFrameBuffer.Prepare(copy.width, copy.height)) {
    UnbindFramebuffer();
    std::printf("(>_<) OffScreen resize not ready!!!! \n\n");
    return 0;
  }
  {
    ViewportGuard viewport;
    glViewport(0, 0, copy.width, copy.height);
    ClearBoundFramebuffer();
    DrawTextureWithFilter(g_displayFilter, source);
  }
  ZemImgUtil::Mat& rgb = g_detectionCopyRgb;
  rgb.Create(copy.height, copy.width, 2);
  ReadRgbaAsRgbRows(copy.width, copy.height, false, false, g_frameRowsRgba, rgb.data);
  UnbindFramebuffer();
  PrintStageTimeSince(perf::kTexturePreprocess, start);

  start = GetSecondsNow();
  DispatchFaceDetection(&rgb, copy.scale);
  const DetectionCollectedOnFailure collectOnFailure;
  glViewport(0, 0, width, height);
  ClearBoundFramebuffer();
  const int result = RenderStages(source, width, height, false);
  *outTexture = result;
  PrintStageTimeSince(perf::kDisplay, start);
  return result;
}

int RenderHostTextureIntoFramebuffer(int texture, int width, int height) {
  int result = 0;
  if (RenderHostTexture(texture, width, height, &result) != 0)
    DrawTextureWithFilter(g_displayFilter, static_cast<GLuint>(result));
  return result;
}

// A frame Mat of the host's: 8-bit RGB whose buffer holds every pixel (an
// empty Mat passes; the road then has nothing to upload).
bool IsRgbFrame(const ZemImgUtil::Mat& image) {
  if (image.rows < 0 || image.cols < 0) return false;
  if (image.rows == 0 || image.cols == 0) return true;
  const long long bytes = 3LL * image.rows * image.cols;
  return image.data != nullptr && image.isByte && image.channels == 3 && image.dataSize >= bytes;
}

// The units the passes bind (the frame, their extra textures, the chained
// pass's two), left empty with unit 0 active, as a new context has them.
void UnbindTextureUnits() {
  for (GLenum unit = 0; unit <= 6; ++unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  glActiveTexture(GL_TEXTURE0);
  glUseProgram(0);
}

}  // namespace

void WarmUpDefaultFramePasses() {
  // Not powers of two, as frames are: Mesa builds other code for textures
  // whose sides are.
  constexpr int kWidth = 200, kHeight = 136;
  // Mid grey, opaque, in the formats the passes meet: the turned frame's
  // repeating texture, and a clamped one as sticker frames are.
  const std::vector<unsigned char> grey(static_cast<size_t>(kWidth) * kHeight * 4, 128);
  GLuint frame = 0, sticker = 0;
  UploadTexture(GL_RGBA, GL_REPEAT, grey.data(), kWidth, kHeight, &frame);
  UploadTexture(GL_RGBA, GL_CLAMP_TO_EDGE, grey.data(), kWidth, kHeight, &sticker);
  {
    ViewportGuard viewport;
    glViewport(0, 0, kWidth, kHeight);
    int stageA = 0;
    WarmUpBeautyAndColorPasses(frame, &stageA, kWidth, kHeight);
    WarmUpFaceShapeAndStickerPasses(static_cast<GLuint>(stageA), sticker, kWidth, kHeight);
  }
  DeleteTextureName(frame);
  DeleteTextureName(sticker);
  UnbindTextureUnits();
}

// The exports: a null pointer is refused with the failure value, and nothing
// thrown inside reaches the host.
int QMZARSDKRenderImage(const unsigned char* rgb, int width, int height) {
  return GuardGLExport("QMZARSDKRenderImage", 0, [&] { return rgb ? RenderImageIntoWindow(rgb, width, height) : 0; });
}

int QMZARSDKRenderImage(const unsigned char* rgb, int width, int height, unsigned char* outRgb) {
  return GuardGLExport("QMZARSDKRenderImage", 0,
                       [&] { return rgb && outRgb ? RenderImageAndReadBack(rgb, width, height, outRgb) : 0; });
}

int QMZARSDKRenderImage(const unsigned char* rgb, int width, int height, int* outTexture) {
  return GuardGLExport("QMZARSDKRenderImage", 0,
                       [&] { return rgb && outTexture ? RenderImageToTexture(rgb, width, height, outTexture) : 0; });
}

int RenderImageInGLOffScreenBuf(ZemImgUtil::Mat& image) {
  return GuardGLExport("RenderImageInGLOffScreenBuf", 0,
                       [&] { return IsRgbFrame(image) ? RenderMatIntoWindow(image) : 0; });
}

int RenderImageInGLOffScreenBuf(ZemImgUtil::Mat& image, ZemImgUtil::Mat& result) {
  return GuardGLExport("RenderImageInGLOffScreenBuf", 0,
                       [&] { return IsRgbFrame(image) ? RenderMatAndReadBack(image, result) : 0; });
}

int QMZARSDKRenderGLTexture(int texture, int width, int height, int* outTexture) {
  return GuardGLExport("QMZARSDKRenderGLTexture", 0,
                       [&] { return outTexture ? RenderHostTexture(texture, width, height, outTexture) : 0; });
}

int QMZARSDKRenderGLTexture(int texture, int width, int height) {
  return GuardGLExport("QMZARSDKRenderGLTexture", 0,
                       [&] { return RenderHostTextureIntoFramebuffer(texture, width, height); });
}
