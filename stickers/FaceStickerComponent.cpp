/*
 * Draws an image as a textured quad, placed in viewport pixels and seen through a perspective
 * camera. UploadImage checks and converts the pixels before it touches GL. SetupCamera must come
 * before ComputeModelView, which multiplies in the view matrix and stores the box that
 * DrawStickerQuad then scales, shifts and draws. Uploading, drawing and releasing need a current
 * GL context.
 */
#include "stickers/FaceStickerComponent.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "gpuimg/GLHostState.h"
#include "gpuimg/ZemImgUtil.h"

// Image rows are uploaded top first, so the top row sits at v = 0. The flip gives the quad's lower
// corners, sent with v = 0, the last row, and the image stands upright.
const char* const g_stickerVertexShader = R"(
uniform mat4 matMV;
uniform mat4 matProj;
attribute vec3 a_position;
attribute vec2 a_texCoord;
varying vec2 v_texCoord;
void main()
{
    gl_Position = matProj * matMV * vec4(a_position, 1.0);
    v_texCoord = a_texCoord;
    v_texCoord.y = 1.0 - v_texCoord.y;
}
)";

const char* const g_stickerFragmentShader = R"(
uniform sampler2D s_stickerPaper;
varying vec2 v_texCoord;
void main()
{
    gl_FragColor = texture2D(s_stickerPaper, v_texCoord);
}
)";

namespace {

// With the default camera distance of 1000, these planes keep z from 990 down to -19000 visible.
constexpr float kNear = 10.0f;
constexpr float kFar = 20000.0f;
constexpr float kRadiansPerDegree = 0.017453292f;

// The blending and face culling a sticker draw changes, put back afterwards
// so that neither the host nor a later filter inherits them.
class BlendStateGuard {
 public:
  // The state is captured here, so the guard has to be built before the first glEnable or
  // glBlendFunc of the draw.
  BlendStateGuard() : cullFace_(glIsEnabled(GL_CULL_FACE)) {}
  ~BlendStateGuard() {
    blend_.Apply();
    if (cullFace_) glEnable(GL_CULL_FACE); else glDisable(GL_CULL_FACE);
  }
  BlendStateGuard(const BlendStateGuard&) = delete;
  BlendStateGuard& operator=(const BlendStateGuard&) = delete;

 private:
  BlendState blend_ = BlendState::Current();
  GLboolean cullFace_;
};

// The image's pixels as packed RGBA; RGB gets opaque alpha. False for
// anything but 8-bit RGB or RGBA whose buffer holds every pixel.
bool RgbaPixelsOf(const ZemImgUtil::Mat& image, std::vector<unsigned char>* converted, const unsigned char** rgba) {
  if (!image.isByte || (image.channels != 3 && image.channels != 4)) return false;
  const size_t pixels = static_cast<size_t>(image.rows) * static_cast<size_t>(image.cols);
  // The sign is tested first, because a negative size cast to size_t would pass as a huge one. A 2
  // x 2 RGB image needs 12 bytes.
  if (image.dataSize < 0 || static_cast<size_t>(image.dataSize) < pixels * image.channels) return false;
  // RGBA is passed on without a copy. For RGB the result points into converted, which must
  // therefore live until the upload is done.
  if (image.channels == 4) {
    *rgba = image.data;
    return true;
  }
  converted->resize(pixels * 4);
  for (size_t i = 0; i < pixels; ++i) {
    for (int c = 0; c < 3; ++c) (*converted)[4 * i + c] = image.data[3 * i + c];
    (*converted)[4 * i + 3] = 255;
  }
  *rgba = converted->data();
  return true;
}

}  // namespace

FaceStickerComponent::FaceStickerComponent()
    : ownsTexture(true),
      width(0),
      height(0),
      texture(0),
      viewMatrix(1.0f),
      projectionMatrix(1.0f),
      cameraDistance(1000.0f),
      toPivot(1.0f),
      fromPivot(1.0f),
      modelViewMatrix(1.0f),
      viewportWidth(0),
      viewportHeight(0),
      centerX(0.0f),
      centerY(0.0f),
      centerZ(0.0f),
      boxWidth(0.0f),
      boxHeight(0.0f) {}

FaceStickerComponent::~FaceStickerComponent() { ReleaseStickerResources(); }

// Names are zeroed after deletion, so a second call, such as the destructor's, finds nothing to
// delete. A borrowed texture keeps its name; whoever borrows must clear ownsTexture, or the
// lender's texture is deleted here.
void FaceStickerComponent::ReleaseStickerResources() {
  if (ownsTexture) {
    if (texture && glIsTexture(texture)) glDeleteTextures(1, &texture);
    texture = 0;
  }
  if (program && glIsProgram(program)) glDeleteProgram(program);
  program = 0;
}

void FaceStickerComponent::SetupCamera(int viewWidth, int viewHeight) {
  viewportWidth = viewWidth;
  viewportHeight = viewHeight;
  centerX = centerY = centerZ = boxWidth = boxHeight = 0.0f;
  // Forgetting the image size makes the next UploadImage replace the texture instead of updating
  // it.
  width = height = 0;
  const float hx = static_cast<float>(viewWidth / 2);
  const float hy = static_cast<float>(viewHeight / 2);
  viewMatrix = glm::lookAt(glm::vec3(hx, hy, cameraDistance), glm::vec3(hx, hy, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  // Half the field of view sees half the viewport's height at the plane.
  const float aspect = static_cast<float>(viewWidth) / static_cast<float>(viewHeight);
  // Theta is half the vertical field of view. For a height of 2000 at distance 1000 it is 45
  // degrees and tanHalf is 1, so a point 1000 above the centre at z = 0 projects to 1, the top
  // edge.
  const double theta = std::atan2(0.5 * viewHeight, static_cast<double>(cameraDistance));
  const float fovyDegrees = static_cast<float>(theta * 2.0 * 180.0 / M_PI);
  const float tanHalf = std::tan(fovyDegrees * kRadiansPerDegree * 0.5f);
  // glm indexes by column, then row: [2][3] puts the negated eye z into w, which makes the divide
  // shrink distant points.
  projectionMatrix = glm::mat4(0.0f);
  projectionMatrix[0][0] = 1.0f / (tanHalf * aspect);
  projectionMatrix[1][1] = 1.0f / tanHalf;
  projectionMatrix[2][2] = -(kFar + kNear) / (kFar - kNear);
  projectionMatrix[2][3] = -1.0f;
  projectionMatrix[3][2] = -2.0f * kFar * kNear / (kFar - kNear);
}

bool FaceStickerComponent::UploadImage(const ZemImgUtil::Mat& image) {
  if (image.rows <= 0 || image.cols <= 0 || image.data == nullptr) return false;
  // A frame GL cannot hold would fail its upload and leave an empty texture,
  // drawn as an opaque black quad: it is refused before anything changes.
  if (!ZemImgUtil::FitsInTexture(image.cols, image.rows)) return false;
  std::vector<unsigned char> converted;
  const unsigned char* rgba = nullptr;
  if (!RgbaPixelsOf(image, &converted, &rgba)) return false;
  // Set when the texture name is new and has no storage yet; glTexSubImage2D can only fill storage
  // that glTexImage2D has allocated.
  bool fresh = false;
  if (image.cols != width || image.rows != height) {
    if (texture && glIsTexture(texture)) glDeleteTextures(1, &texture);
    texture = 0;
    glGenTextures(1, &texture);
    fresh = true;
  }
  width = image.cols;
  height = image.rows;
  if (texture == 0) return false;
  glBindTexture(GL_TEXTURE_2D, texture);
  // There are no mipmaps, and GL's default minifying filter would need them for the texture to be
  // complete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // While a pixel unpack buffer is bound, GL would take rgba as an offset into it, not as a memory
  // address.
  ScopedBufferUnbind unpack(GL_PIXEL_UNPACK_BUFFER);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (fresh)
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  else
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glBindTexture(GL_TEXTURE_2D, 0);
  return true;
}

void FaceStickerComponent::ComputeModelView(glm::mat4 rotation, float pivotX, float pivotY, float pivotZ,
                                            float partBoxWidth, float partBoxHeight) {
  centerX = pivotX;
  centerY = pivotY;
  centerZ = pivotZ;
  boxWidth = partBoxWidth;
  boxHeight = partBoxHeight;
  toPivot = glm::translate(glm::mat4(1.0f), glm::vec3(-pivotX, -pivotY, 0.0f));
  fromPivot = glm::translate(glm::mat4(1.0f), glm::vec3(pivotX, pivotY, pivotZ));
  // Applied right to left: the pivot goes to the origin, the quad turns, and it moves back before
  // the camera sees it. With pivot (100, 50, 0) and a quarter turn about z, corner (110, 50)
  // becomes (10, 0), then (0, 10), then (100, 60).
  modelViewMatrix = viewMatrix * fromPivot * rotation * toPivot;
}

void FaceStickerComponent::DrawStickerQuad(float xScale, float yScale, float xOffset, float yOffset) {
  if (!program) program = CreateProgram(g_stickerVertexShader, g_stickerFragmentShader);
  if (!program) return;  // reported by CreateProgram; built again next time
  // Offsets count in unscaled box sizes and act before the rotation, so a shifted quad swings
  // around the pivot. A 200 x 100 box at (300, 400) with scales 1.5 and 1 and offsets 0 and 0.5
  // spans x 150 to 450 and y 400 to 500.
  const float x = centerX + boxWidth * xOffset, y = centerY + boxHeight * yOffset;
  const float hw = boxWidth * xScale * 0.5f, hh = boxHeight * yScale * 0.5f, z = centerZ;
  const float corners[12] = {x - hw, y - hh, z, x + hw, y - hh, z, x + hw, y + hh, z, x - hw, y + hh, z};
  const float texCoords[8] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};

  glUseProgram(program);
  const GLint position = glGetAttribLocation(program, "a_position");
  const GLint texCoord = glGetAttribLocation(program, "a_texCoord");
  glUniformMatrix4fv(glGetUniformLocation(program, "matMV"), 1, GL_FALSE, glm::value_ptr(modelViewMatrix));
  glUniformMatrix4fv(glGetUniformLocation(program, "matProj"), 1, GL_FALSE, glm::value_ptr(projectionMatrix));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glUniform1i(glGetUniformLocation(program, "s_stickerPaper"), 0);
  {
    BlendStateGuard restoreBlending;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBlendEquation(GL_FUNC_ADD);
    // A rotation can turn the quad's back to the camera, and culling could then drop it.
    glDisable(GL_CULL_FACE);
    DrawQuadWithAttributes(position, texCoord, corners, texCoords);
  }
  glUseProgram(0);
  // A location is -1 when the program has no such active attribute, and that is no valid array
  // index.
  if (position >= 0) glDisableVertexAttribArray(position);
  if (texCoord >= 0) glDisableVertexAttribArray(texCoord);
}
