// The last filter of stage B: copies its input into its own target and draws
// the current sticker package over it, background parts over the whole
// frame and face parts on boxes spanned by landmarks, turned by each face's
// head pose and animated frame by frame.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "gpuimg/ZemGPUImgBaseFilter.h"
#include "stickers/FaceStickerComponent.h"
#include "stickers/StickerPackage.h"

// Placement box of a face part on the y-up sticker plane, in pixels.
struct StickerBox {
  double minX;
  double minY;
  double width;
  double height;
  double centerX;
  double centerY;
};

class ZemGPUImgStickerPaperFilter : public ZemGPUImgBaseFilter {
 public:
  using FaceLists = std::vector<std::vector<float>>;

  ZemGPUImgStickerPaperFilter();
  ~ZemGPUImgStickerPaperFilter();

  // Also empties the sticker texture cache and the per-part tables: nothing
  // is drawn again until the package is loaded after its next change.
  void ReleaseGLResources() override;
  // The input copied unchanged, then one sticker pass over it.
  void DrawQuad() override;

  // Every face's 68-point landmark list (pixels, y up) and head pose in
  // degrees, kept for the next render; a list without faces changes nothing.
  void SetFaces(const FaceLists& landmarks, const FaceLists& poses);
  // One sticker pass over the current viewport.
  void RenderStickers(const FaceLists& landmarks, const FaceLists& poses);
  // The pass drawn straight into target, over the width x height frame it
  // holds, when the caller owns that frame and needs no copy of it: the same
  // pixels the pass's copy and stickers give, without the copy.
  void DrawStickersOnto(const GPUImgFrameBuffer& target, int width, int height);
  // Renders texture into the filter's target as a pass does, with one
  // sticker quad of texture (clamped RGBA, as sticker frames are) over the
  // whole view in place of the package's parts: Mesa builds the pass's code
  // at its first draw, which then need not wait for a frame. No package,
  // counter or animation is touched.
  void WarmUpPrograms(GLuint texture, int width, int height);
  // headRotation = Rz(-pose[2]) x Ry(-pose[1]) x Rx(pose[0]).
  void ComputeHeadRotation(std::vector<float> pose);
  // The box around the listed landmarks, or the range first..last; a single
  // landmark spans a square of twice its distance to its neighbour. False,
  // and nothing to place, for no landmark or one outside the list.
  static bool BoundingBoxFromIndexList(StickerBox& out, const std::vector<float>& landmarks,
                                       const std::vector<int32_t>& indices);
  static bool BoundingBoxFromIndexRange(StickerBox& out, const std::vector<float>& landmarks, int first, int last);

  glm::mat4 headRotation;
  FaceLists faceLandmarks;
  FaceLists facePoses;

 private:
  // The drawing object of the passes. Its sticker program is kept from pass
  // to pass and goes with the filter's other GL objects.
  FaceStickerComponent stickerDrawer;
  GLuint warmUpTexture_ = 0;  // not 0 only inside WarmUpPrograms

  void DrawWarmUpSticker();

  void DrawBackgroundParts(const std::vector<StickerPart>& parts, int viewWidth, int viewHeight);
  void DrawFaceParts(const std::vector<StickerPart>& parts, const std::vector<float>& landmarks,
                     const std::vector<float>& pose);
  // Draws the part's current frame where the drawing object was placed; a
  // frame that cannot be loaded is not drawn. The frame advances either way.
  void DrawCurrentFrame(const StickerPart& part, int32_t frame, const std::vector<std::string>& paths,
                        float xScale, float yScale, float xOffset, float yOffset);
};
