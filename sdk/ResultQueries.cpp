// Result exports: the published faces copied into host arrays, and the last
// result re-targeted to the host's size with its 68-point landmarks.
#include "sdk/ResultQueries.h"

#include <algorithm>
#include <cstdio>

#include "gpuimg/GLHostState.h"
#include "sdk/FrameRoad.h"
#include "sdk/GLExportGuard.h"
#include "sdk/QMZARSDK.h"
#include "sdk/SdkGlobals.h"

namespace {

// Packs the faces back to back without separators and returns the position after the last value,
// so out must have room for every face in the list.
float* CopyFaces(const FaceValueLists& faces, float* out) {
  for (const std::vector<float>& face : faces) out = std::copy(face.begin(), face.end(), out);
  return out;
}

// One to one, the source's centre on the target's: beyond 0 and 1 when the
// source is the smaller.
RetargetFit CentredFit(int srcW, int srcH, int w, int h) {
  // A 100-wide source in a 200-wide target gives x0 = -0.5, x1 = 1.5 and an x offset of -50, so a
  // landmark at x = 0 lands on 50.
  const float sw = static_cast<float>(srcW), sh = static_cast<float>(srcH);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  return {(sw - fw) / (2.0f * sw), (sw + fw) / (2.0f * sw), (sh - fh) / (2.0f * sh), (sh + fh) / (2.0f * sh),
          1.0f, 1.0f, static_cast<float>(srcW - w) / 2.0f, static_cast<float>(srcH - h) / 2.0f};
}

// Scaled by the larger ratio, the other direction cut at its centre.
RetargetFit CoverFit(int srcW, int srcH, int w, int h, float sx, float sy) {
  // For 400x300 into 200x200 the ratios are 0.5 and 0.667. The larger fills the height, and 200 /
  // 0.667 = 300 source columns stay visible: x0 = 0.125, x1 = 0.875, x offset 33.3. Equal ratios
  // take the first branch and cut nothing.
  const float sw = static_cast<float>(srcW), sh = static_cast<float>(srcH);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  if (!(sx > sy)) {
    const float s = sy;
    return {(sw - fw / s) / (2.0f * sw), (sw + fw / s) / (2.0f * sw), 0.0f, 1.0f, s, s, (sw * s - fw) / 2.0f, 0.0f};
  }
  const float s = sx;
  return {0.0f, 1.0f, (sh - fh / s) / (2.0f * sh), (sh + fh / s) / (2.0f * sh), s, s, 0.0f, (sh * s - fh) / 2.0f};
}

void DrawWithFit(GLuint texture, const RetargetFit& fit) {
  static const float kVertices[12] = {-1.f, 1.f, 0.f, -1.f, -1.f, 0.f, 1.f, -1.f, 0.f, 1.f, 1.f, 0.f};
  // Same corner order as kVertices: top left, bottom left, bottom right, top right. Changing one
  // array without the other would twist the image.
  const float texCoords[8] = {fit.x0, fit.y1, fit.x0, fit.y0, fit.x1, fit.y0, fit.x1, fit.y1};
  g_resultFilter.ZemGPUImgBaseFilter::SetShaderParams(texture, true);
  g_resultFilter.DrawQuadWith(kVertices, texCoords);
}

// Binds no framebuffer itself, so the target must be bound before the call. Mode 0 stretches the
// whole texture over the viewport and needs no fit.
void DrawLastResult(int width, int height, int mode, const RetargetFit& fit) {
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  glViewport(0, 0, width, height);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const GLuint texture = static_cast<GLuint>(g_lastResultTexture);
  if (mode == 0)
    DrawTextureWithFilter(g_resultFilter, texture);
  else
    DrawWithFit(texture, fit);
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void UnbindFramebuffer() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

}  // namespace

// Landmarks follow the image as p * k - off. Mode 0 stretches each axis by its own ratio. Other
// modes centre a source smaller in both directions; mode 1 also centres one at least as large in
// both, so 640x480 into 320x240 keeps the middle quarter of the area, where mode 2 scales the
// whole by 0.5. Mixed cases are covered. The source sizes are divisors and must not be 0.
RetargetFit ComputeRetargetFit(int srcW, int srcH, int w, int h, int mode) {
  const float sx = static_cast<float>(w) / static_cast<float>(srcW);
  const float sy = static_cast<float>(h) / static_cast<float>(srcH);
  if (mode == 0) return {0.0f, 1.0f, 0.0f, 1.0f, sx, sy, 0.0f, 0.0f};
  if (srcW < w && srcH < h) return CentredFit(srcW, srcH, w, h);
  if (mode == 1 && srcW >= w && srcH >= h) return CentredFit(srcW, srcH, w, h);
  return CoverFit(srcW, srcH, w, h, sx, sy);
}

int QMZARSDKGetFaceLandmarks(int pointCount, float* out) {
  // With no faces the host's array keeps its old contents, so only the returned count tells
  // whether it was filled.
  if (!g_bFacesDetected || !out) return 0;
  if (pointCount == 68) {
    CopyFaces(g_faceLandmarks68, out);
    return static_cast<int>(g_faceLandmarks68.size());
  }
  if (pointCount == 81) {
    CopyFaces(g_faceLandmarks81, out);
    return static_cast<int>(g_faceLandmarks81.size());
  }
  return 0;
}

int QMZARSDKGetFaceLandmarks(float* out) { return QMZARSDKGetFaceLandmarks(68, out); }

int QMZARSDKGetFaceRectAndLandmarks(float* const rects, float* const points) {
  if (!g_bFacesDetected || !rects || !points) return 0;
  float* nextPoints = points;
  for (size_t i = 0; i < g_faceLandmarks68.size(); ++i) {
    // Rectangles are indexed by landmark position: g_faceRects needs at least as many entries, in
    // the same face order.
    const FaceRect& r = g_faceRects[i];
    rects[4 * i] = static_cast<float>(r.x);
    rects[4 * i + 1] = static_cast<float>(r.y);
    rects[4 * i + 2] = static_cast<float>(r.width);
    rects[4 * i + 3] = static_cast<float>(r.height);
    nextPoints = std::copy(g_faceLandmarks68[i].begin(), g_faceLandmarks68[i].end(), nextPoints);
  }
  return static_cast<int>(g_faceLandmarks68.size());
}

namespace {

int RetargetLastResult(unsigned char* outRgb, int* outTexture, float* outPoints, int width, int height, int mode,
                       float* outScaleX, float* outScaleY) {
  if (g_lastResultTexture == 0) return 0;
  // Landmarks alone are not served: one of the two image destinations must be given.
  if (!outRgb && !outTexture) return 0;
  const RetargetFit fit = ComputeRetargetFit(g_lastResultWidth, g_lastResultHeight, width, height, mode);
  // Written before the target is prepared, so the host gets the scales even when the call then
  // returns 0.
  if (outScaleX) *outScaleX = fit.kx;
  if (outScaleY) *outScaleY = fit.ky;

  if (!g_targetFrameBuffer.Prepare(width, height)) {
    UnbindFramebuffer();
    std::printf("(>_<) OffScreen resize not ready!!!! \n\n");
    return 0;
  }
  DrawLastResult(width, height, mode, fit);
  // Must come before the unbinding, since the pixels are read from the framebuffer still bound.
  if (outRgb) ReadPixelsToClient(width, height, GL_RGB, outRgb);
  UnbindFramebuffer();
  // The name still belongs to g_targetFrameBuffer, and a later call draws into that same target.
  if (outTexture) *outTexture = static_cast<int>(g_targetFrameBuffer.colorTexture);

  // The image has been delivered by now, so a return of 0 can also mean a drawn result without
  // faces.
  if (!g_bFacesDetected) return 0;
  if (outPoints) {
    // Points in the part that was cut away are not clamped and fall outside the target: with scale
    // 0.667 and offset 33.3, x = 30 becomes about -13.
    for (const std::vector<float>& face : g_faceLandmarks68)
      for (size_t i = 0; i + 1 < face.size(); i += 2) {
        *outPoints++ = face[i] * fit.kx - fit.offX;
        *outPoints++ = face[i + 1] * fit.ky - fit.offY;
      }
  }
  return static_cast<int>(g_faceLandmarks68.size());
}

}  // namespace

int QMZARSDKGetTargetResultImgAndLandMarks(unsigned char* outRgb, int* outTexture, float* outPoints, int width,
                                           int height, int mode, float* outScaleX, float* outScaleY) {
  return GuardGLExport("QMZARSDKGetTargetResultImgAndLandMarks", 0, [&] {
    return RetargetLastResult(outRgb, outTexture, outPoints, width, height, mode, outScaleX, outScaleY);
  });
}
