// One textured sticker quad seen through a camera that maps the plane z = 0
// one to one onto the viewport (pixels, x right, y up from the lower left).
// The class has two roles: a texture-cache entry holding one decoded frame,
// and the drawing object of one sticker pass, which borrows cache textures.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <string>

#include "gpuimg/ZemGPUImgBaseFilter.h"
#include "gpuimg/ZemImgMat.h"

class FaceStickerComponent final : public ZemGPUImgBaseFilter {
 public:
  FaceStickerComponent();
  ~FaceStickerComponent();

  // Deletes the texture when the component owns it, and the sticker program.
  void ReleaseStickerResources();
  // View and projection for a viewport of width x height; clears the box.
  void SetupCamera(int width, int height);
  // Puts an 8-bit RGBA image into texture (RGB gets opaque alpha): in place
  // when the size is unchanged, else in a new texture. False for an empty or
  // other kind of image, one larger than GL_MAX_TEXTURE_SIZE, or when no
  // texture name could be had.
  bool UploadImage(const ZemImgUtil::Mat& image);
  // Stores the part's box and builds the model-view matrix that turns the
  // quad by rotation about the pivot (centerX, centerY).
  void ComputeModelView(glm::mat4 rotation, float centerX, float centerY, float centerZ, float boxWidth,
                        float boxHeight);
  // Draws texture on the box scaled by (xScale, yScale) and moved by
  // (xOffset, yOffset) box sizes, alpha-blended over the bound framebuffer.
  void DrawStickerQuad(float xScale, float yScale, float xOffset, float yOffset);

  std::string imagePath;
  bool ownsTexture;
  int32_t width;
  int32_t height;
  GLuint texture;
  glm::mat4 viewMatrix;
  glm::mat4 projectionMatrix;
  float cameraDistance;
  // The sticker program is the base's `program`, built by the first draw.
  glm::mat4 toPivot;
  glm::mat4 fromPivot;
  glm::mat4 modelViewMatrix;
  int32_t viewportWidth;
  int32_t viewportHeight;
  float centerX;
  float centerY;
  float centerZ;
  float boxWidth;
  float boxHeight;
};

extern const char* const g_stickerVertexShader;
extern const char* const g_stickerFragmentShader;
