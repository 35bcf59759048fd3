#include "stickers/ZemGPUImgStickerPaperFilter.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <mutex>

#include "sdk/SdkGlobals.h"

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;
constexpr int32_t kPassCounterWrap = 1000000;

bool PointInList(const std::vector<float>& landmarks, int64_t index) {
  return index >= 0 && 2 * index + 1 < static_cast<int64_t>(landmarks.size());
}

// Box of the points visited by forEachIndex; one point alone spans a square
// of side 2d around it, d being its distance to the previous point (the next
// one for point 0). False when a point lies outside the list, and when there
// is no point: the box's start values, inside out, would spread the quad
// over the whole picture. The extremes start beyond any float, so that no
// position of a point (left of or below -1, beyond 1000000) bends the box.
template <typename ForEachIndex>
bool BoxOfPoints(StickerBox& out, const std::vector<float>& landmarks, ForEachIndex forEachIndex) {
  double minX = std::numeric_limits<double>::max(), minY = minX;
  double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
  int64_t count = 0, only = 0;
  const bool inList = forEachIndex([&](int64_t k) {
    if (!PointInList(landmarks, k)) return false;
    const double x = landmarks[2 * k], y = landmarks[2 * k + 1];
    minX = std::min(minX, x), minY = std::min(minY, y);
    maxX = std::max(maxX, x), maxY = std::max(maxY, y);
    ++count, only = k;
    return true;
  });
  if (!inList || count == 0) return false;
  if (count == 1) {
    const int64_t neighbour = only - 1 < 0 ? only + 1 : only - 1;
    if (!PointInList(landmarks, neighbour)) return false;
    const float dx = landmarks[2 * only] - landmarks[2 * neighbour];
    const float dy = landmarks[2 * only + 1] - landmarks[2 * neighbour + 1];
    const double d = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    minX -= d, minY -= d, maxX += d, maxY += d;
  }
  const double width = maxX - minX, height = maxY - minY;
  out = {minX, minY, width, height, minX + width * 0.5, minY + height * 0.5};
  return true;
}

// Mean of the listed points; false for an empty list or a point outside it.
bool MeanOfPoints(const std::vector<float>& landmarks, const std::vector<int32_t>& indices, float* x, float* y) {
  if (indices.empty()) return false;
  double sumX = 0.0, sumY = 0.0;
  for (int32_t k : indices) {
    if (!PointInList(landmarks, k)) return false;
    sumX += landmarks[2 * static_cast<size_t>(k)];
    sumY += landmarks[2 * static_cast<size_t>(k) + 1];
  }
  *x = static_cast<float>(sumX / static_cast<double>(indices.size()));
  *y = static_cast<float>(sumY / static_cast<double>(indices.size()));
  return true;
}

// The part's frame paths and current frame, when it has a frame to show.
const std::vector<std::string>* CurrentFrameOf(const StickerPart& part, int32_t* frame) {
  const auto paths = g_stickerFramePaths.find(part.name);
  const auto index = g_stickerFrameIndex.find(part.name);
  if (paths == g_stickerFramePaths.end() || index == g_stickerFrameIndex.end()) return nullptr;
  *frame = index->second;
  if (*frame < 0 || static_cast<size_t>(*frame) >= paths->second.size()) return nullptr;
  return &paths->second;
}

// A part advances one frame after a draw in every pass whose number is a
// multiple of frameDuration / frameNum (at least 1).
void AdvanceFrame(const StickerPart& part, int32_t frame) {
  if (part.frameNum < 1) return;
  const int period = std::max(1, part.frameDuration / part.frameNum);
  if (g_stickerPassCounter % period == 0) g_stickerFrameIndex[part.name] = (frame + 1) % part.frameNum;
}

}  // namespace

// The copy pass is the base's pass-through program and its SetShaderParams:
// the input unchanged, or with red and blue exchanged when isRGBOrBGR is false.
// The sticker quads are the one drawing that is placed in depth, so this
// target alone keeps a depth buffer.
ZemGPUImgStickerPaperFilter::ZemGPUImgStickerPaperFilter() : headRotation(1.0f) {
  stickerDrawer.ownsTexture = false;
  frameBuffer.bWithDepth = true;
}

// The texture cache and the part tables are process-wide objects that outlive
// no filter at unload (they are destroyed first and free their own contents),
// so only the filter's own GL objects go here.
ZemGPUImgStickerPaperFilter::~ZemGPUImgStickerPaperFilter() = default;

void ZemGPUImgStickerPaperFilter::ReleaseGLResources() {
  ZemGPUImgBaseFilter::ReleaseGLResources();
  stickerDrawer.ReleaseStickerResources();
  g_stickerTextureCache.Clear();
  ClearStickerData(g_stickerFrameIndex, g_stickerFramePaths, g_stickerKeypointIndices);
}

void ZemGPUImgStickerPaperFilter::DrawQuad() {
  // Depth testing goes off for the pass and comes back only if it was on.
  const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
  glDisable(GL_DEPTH_TEST);
  ZemGPUImgBaseFilter::DrawQuad();
  if (warmUpTexture_)
    DrawWarmUpSticker();
  else
    RenderStickers(faceLandmarks, facePoses);
  if (depthTest) glEnable(GL_DEPTH_TEST);
}

void ZemGPUImgStickerPaperFilter::DrawStickersOnto(const GPUImgFrameBuffer& target, int width, int height) {
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  glViewport(0, 0, width, height);
  const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
  glDisable(GL_DEPTH_TEST);
  RenderStickers(faceLandmarks, facePoses);
  if (depthTest) glEnable(GL_DEPTH_TEST);
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void ZemGPUImgStickerPaperFilter::WarmUpPrograms(GLuint texture, int width, int height) {
  warmUpTexture_ = texture;
  int out = 0;
  RenderToTexture(texture, &out, width, height);
  warmUpTexture_ = 0;
}

void ZemGPUImgStickerPaperFilter::DrawWarmUpSticker() {
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  const float width = static_cast<float>(viewport[2]), height = static_cast<float>(viewport[3]);
  stickerDrawer.SetupCamera(viewport[2], viewport[3]);
  stickerDrawer.ComputeModelView(glm::mat4(1.0f), width / 2.0f, height / 2.0f, 0.0f, width, height);
  stickerDrawer.texture = warmUpTexture_;
  stickerDrawer.DrawStickerQuad(1.0f, 1.0f, 0.0f, 0.0f);
  stickerDrawer.texture = 0;
}

void ZemGPUImgStickerPaperFilter::SetFaces(const FaceLists& landmarks, const FaceLists& poses) {
  if (landmarks.empty()) return;
  faceLandmarks = landmarks;
  facePoses = poses;
}

void ZemGPUImgStickerPaperFilter::RenderStickers(const FaceLists& landmarks, const FaceLists& poses) {
  if (!g_bShowStickerPapers) return;
  ++g_stickerPassCounter;
  LoadStickerConfig(g_stickerConfig, g_stickerFrameIndex, g_stickerFramePaths, g_stickerKeypointIndices);
  std::unique_lock<std::mutex> lock(g_stickerRenderMutex, std::try_to_lock);
  if (!lock.owns_lock()) return;

  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  const int width = viewport[2], height = viewport[3];
  stickerDrawer.SetupCamera(width, height);
  std::vector<StickerPart> parts;
  if (width > 0 && height > 0 && ReadStickerParts(g_stickerConfig, &parts)) {
    const size_t faces = std::min(landmarks.size(), poses.size());
    for (size_t f = 0; f < faces; ++f) {
      DrawBackgroundParts(parts, width, height);
      DrawFaceParts(parts, landmarks[f], poses[f]);
    }
  }
  stickerDrawer.texture = 0;  // borrowed from the cache
  lock.unlock();
  g_stickerPassCounter %= kPassCounterWrap;
}

void ZemGPUImgStickerPaperFilter::DrawBackgroundParts(const std::vector<StickerPart>& parts, int viewWidth,
                                                      int viewHeight) {
  const float halfWidth = static_cast<float>(viewWidth / 2), halfHeight = static_cast<float>(viewHeight / 2);
  for (const StickerPart& part : parts) {
    int32_t frame = 0;
    const std::vector<std::string>* paths = part.background ? CurrentFrameOf(part, &frame) : nullptr;
    if (!paths) continue;
    stickerDrawer.ComputeModelView(glm::mat4(1.0f), halfWidth, halfHeight, 0.0f, static_cast<float>(viewWidth),
                                   static_cast<float>(viewHeight));
    DrawCurrentFrame(part, frame, *paths, 1.0f, 1.0f, 0.0f, 0.0f);
  }
}

void ZemGPUImgStickerPaperFilter::DrawFaceParts(const std::vector<StickerPart>& parts,
                                                const std::vector<float>& landmarks, const std::vector<float>& pose) {
  if (pose.size() < 3) return;
  for (const StickerPart& part : parts) {
    int32_t frame = 0;
    const std::vector<std::string>* paths = !part.fixed && part.placeable ? CurrentFrameOf(part, &frame) : nullptr;
    if (!paths) continue;
    StickerBox box{};
    if (part.kpUseList) {
      const auto indices = g_stickerKeypointIndices.find(part.name);
      if (indices == g_stickerKeypointIndices.end() || !BoundingBoxFromIndexList(box, landmarks, indices->second))
        continue;
    } else if (!BoundingBoxFromIndexRange(box, landmarks, part.kpStInd, part.kpEndInd)) {
      continue;
    }
    float pivotX = static_cast<float>(box.centerX), pivotY = static_cast<float>(box.centerY);
    float xOffset = part.xOffsetBBX, yOffset = part.yOffsetBBX;
    if (part.fixCenter) {
      if (!MeanOfPoints(landmarks, part.fixCenterIndexList, &pivotX, &pivotY)) continue;
      xOffset = yOffset = 0.0f;
    }
    ComputeHeadRotation(pose);
    stickerDrawer.ComputeModelView(headRotation, pivotX, pivotY, 0.0f, static_cast<float>(box.width),
                                   static_cast<float>(box.height));
    DrawCurrentFrame(part, frame, *paths, part.xScaleBBX, part.yScaleBBX, xOffset, yOffset);
  }
}

void ZemGPUImgStickerPaperFilter::DrawCurrentFrame(const StickerPart& part, int32_t frame,
                                                   const std::vector<std::string>& paths, float xScale,
                                                   float yScale, float xOffset, float yOffset) {
  const GLuint texture = g_stickerTextureCache.GetTexture(paths[static_cast<size_t>(frame)], part.width, part.height);
  if (texture) {
    stickerDrawer.texture = texture;
    stickerDrawer.DrawStickerQuad(xScale, yScale, xOffset, yOffset);
  }
  AdvanceFrame(part, frame);
}

void ZemGPUImgStickerPaperFilter::ComputeHeadRotation(std::vector<float> pose) {
  if (pose.size() < 3) return;
  const glm::mat4 identity(1.0f);
  const glm::mat4 rx = glm::rotate(identity, pose[0] * kRadiansPerDegree, glm::vec3(1.0f, 0.0f, 0.0f));
  const glm::mat4 ry = glm::rotate(identity, -pose[1] * kRadiansPerDegree, glm::vec3(0.0f, 1.0f, 0.0f));
  const glm::mat4 rz = glm::rotate(identity, -pose[2] * kRadiansPerDegree, glm::vec3(0.0f, 0.0f, 1.0f));
  headRotation = rz * ry * rx;
}

bool ZemGPUImgStickerPaperFilter::BoundingBoxFromIndexList(StickerBox& out, const std::vector<float>& landmarks,
                                                           const std::vector<int32_t>& indices) {
  return BoxOfPoints(out, landmarks, [&](auto visit) {
    for (int32_t k : indices)
      if (!visit(k)) return false;
    return true;
  });
}

bool ZemGPUImgStickerPaperFilter::BoundingBoxFromIndexRange(StickerBox& out, const std::vector<float>& landmarks,
                                                            int first, int last) {
  // The ends are checked first, so that a wild range costs nothing.
  if (first <= last && (!PointInList(landmarks, first) || !PointInList(landmarks, last))) return false;
  return BoxOfPoints(out, landmarks, [&](auto visit) {
    for (int64_t k = first; k <= last; ++k)
      if (!visit(k)) return false;
    return true;
  });
}
