// The frame exports: the image road (host bytes or a Mat) and the texture
// road (a host texture), both ending in the same two stages.
#include "sdk/FrameRoad.h"

#include <cstdio>

#include "facetrack/FaceDetection.h"
#include "gpuimg/ZemImgUtil.h"
#include "sdk/GLEnvironment.h"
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

void ClearBoundFramebuffer() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

void UnbindFramebuffer() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

// Reads (0, 0, width, height) of the bound framebuffer as packed RGB rows,
// the bottom row first.
void ReadBackRgb(unsigned char* out, int width, int height) {
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, out);
}

// Stage A, detection hand-over and stage B on one texture; returns the result.
int RenderStages(GLuint texture, int width, int height) {
  int stageA = 0;
  RenderBeautyAndColorStage(texture, &stageA, width, height);
  CollectFaceDetection();
  int result = 0;
  RenderFaceShapeAndStickerStage(static_cast<GLuint>(stageA), &result, width, height);
  g_lastResultTexture = result;
  g_lastResultWidth = width;
  g_lastResultHeight = height;
  return result;
}

}  // namespace

int RenderImageInGLOffScreenBuf(ZemImgUtil::Mat& image) {
  if (!g_bSDKRunning) return 0;
  const int width = image.cols;
  const int height = image.rows;
  EnsureWindowCoversFrame(width, height);

  g_detectionScale = 1.0f;
  DispatchFaceDetection(&image, 1.0f);

  float start = GetSecondsNow();
  ZemImgUtil::MatToTexture(&image, &g_inputImageTexture);
  PrintStageTimeSince(perf::kUpload, start);

  glViewport(0, 0, width, height);
  ClearBoundFramebuffer();
  const int result = RenderStages(g_inputImageTexture, width, height);

  start = GetSecondsNow();
  DrawTextureWithFilter(g_displayFilter, static_cast<GLuint>(result));
  PrintStageTimeSince(perf::kDisplay, start);
  return result;
}

int RenderImageInGLOffScreenBuf(ZemImgUtil::Mat& image, ZemImgUtil::Mat& result) {
  ViewportGuard viewport;
  glViewport(0, 0, image.cols, image.rows);
  const int texture = RenderImageInGLOffScreenBuf(image);

  const float start = GetSecondsNow();
  if (result.rows == 0 || result.cols == 0 || result.rows != image.rows || result.cols != image.cols ||
      result.type != 2)
    result.Create(image.rows, image.cols, 2);
  ReadBackRgb(result.data, image.cols, image.rows);
  result.FlipRows();
  result.SwapRB();
  PrintStageTimeSince(perf::kReadBack, start);
  return texture;
}

int QMZARSDKRenderImage(const unsigned char* rgb, int width, int height) {
  ViewportGuard viewport;
  glViewport(0, 0, width, height);
  ZemImgUtil::Mat frame(height, width, 2, rgb);
  return RenderImageInGLOffScreenBuf(frame);
}

int QMZARSDKRenderImage(const unsigned char* rgb, int width, int height, unsigned char* outRgb) {
  ViewportGuard viewport;
  glViewport(0, 0, width, height);
  ZemImgUtil::Mat frame(height, width, 2, rgb);
  const int texture = RenderImageInGLOffScreenBuf(frame);

  const float start = GetSecondsNow();
  ReadBackRgb(outRgb, width, height);
  PrintStageTimeSince(perf::kReadBack, start);
  return texture;
}

int QMZARSDKRenderImage(const unsigned char* rgb, int width, int height, int* outTexture) {
  ViewportGuard viewport;
  glViewport(0, 0, width, height);
  *outTexture = QMZARSDKRenderImage(rgb, width, height);
  return *outTexture;
}

int QMZARSDKRenderGLTexture(int texture, int width, int height, int* outTexture) {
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
  ZemImgUtil::Mat rgba;
  rgba.Create(copy.height, copy.width, 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, copy.width, copy.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data);
  ZemImgUtil::Mat rgb;
  rgb.Create(copy.height, copy.width, 2);
  ZemImgUtil::RgbaToRgb(rgba.data, rgb.data, copy.width, copy.height);
  UnbindFramebuffer();
  PrintStageTimeSince(perf::kTexturePreprocess, start);

  start = GetSecondsNow();
  DispatchFaceDetection(&rgb, copy.scale);
  glViewport(0, 0, width, height);
  ClearBoundFramebuffer();
  const int result = RenderStages(source, width, height);
  *outTexture = result;
  PrintStageTimeSince(perf::kDisplay, start);
  return result;
}

int QMZARSDKRenderGLTexture(int texture, int width, int height) {
  int result = 0;
  if (QMZARSDKRenderGLTexture(texture, width, height, &result) != 0)
    DrawTextureWithFilter(g_displayFilter, static_cast<GLuint>(result));
  return result;
}
