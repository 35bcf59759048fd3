#include "filters/ZemGPUImgFaceSurgery.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gpuimg/SharedPrograms.h"

namespace {

// Distances are measured with y scaled by aspectRatio (height over width),
// so that a circle in texture coordinates is a circle in the frame's pixels,
// in units of the frame's width. Defined before the text,
// CONTOUR_PAIRS_IN_LOOP shortens the contour loop and WITHOUT_EYE_WARP leaves
// the eyes out.
const char* const kFaceSurgeryFragmentShader = R"(
#define MAX_CONTOUR_POINT_COUNT 8
#ifndef CONTOUR_PAIRS_IN_LOOP
#define CONTOUR_PAIRS_IN_LOOP MAX_CONTOUR_POINT_COUNT
#endif
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform bool isRGBOrBGR;
uniform float radius;
uniform float scaleRatio;
uniform vec2 leftEyeCenterPosition;
uniform vec2 rightEyeCenterPosition;
uniform float aspectRatio;
uniform float radiusForChin;
uniform float leftContourPoints[MAX_CONTOUR_POINT_COUNT * 2];
uniform float rightContourPoints[MAX_CONTOUR_POINT_COUNT * 2];
uniform float deltaArray[MAX_CONTOUR_POINT_COUNT];
uniform int arraySize;

vec2 inFrameUnits(vec2 position)
{
    return vec2(position.x, position.y * aspectRatio);
}

// Inside the circle the position is pulled towards the centre, the more the
// nearer it is: the eye is drawn larger.
vec2 warpEyePositionToUse(vec2 centre, vec2 position, float eyeRadius, float ratio)
{
    vec2 offset = inFrameUnits(position) - inFrameUnits(centre);
    float r = 0.6 * length(offset);
    if (r < eyeRadius && ratio != 0.0)
    {
        vec2 d = offset * offset / vec2(eyeRadius * 1.0, eyeRadius * 0.8);
        vec2 alpha = pow(d, vec2(ratio / 6.0)) * pow(r / eyeRadius, 6.0 * ratio);
        return centre + alpha * (position - centre);
    }
    return position;
}

// Near the contour point the position is pushed away from the opposite
// point, so the contour is drawn further in. A pair whose points coincide
// has no direction and moves nothing.
vec2 warpChinPositionToUse(vec2 position, vec2 contourPoint, vec2 oppositePoint, float reach, float delta)
{
    float r = distance(inFrameUnits(position), inFrameUnits(contourPoint));
    vec2 across = oppositePoint - contourPoint;
    if (r < reach && dot(across, across) > 0.0)
    {
        vec2 dir = normalize(across);
        float dist = reach * reach - r * r;
        float alpha = dist / (dist + (r - delta) * (r - delta));
        alpha = alpha * alpha;
        return position - alpha * delta * dir;
    }
    return position;
}

void main()
{
    vec2 p = textureCoordinate;
#ifndef WITHOUT_EYE_WARP
    p = warpEyePositionToUse(leftEyeCenterPosition, p, radius, scaleRatio);
    p = warpEyePositionToUse(rightEyeCenterPosition, p, radius, scaleRatio);
#endif
    // A loop of constant length unrolls, and the arrays are then read at
    // constant indices.
    for (int i = 0; i < CONTOUR_PAIRS_IN_LOOP; i++)
    {
        if (i < arraySize)
        {
            vec2 leftPoint = vec2(leftContourPoints[2 * i], leftContourPoints[2 * i + 1]);
            vec2 rightPoint = vec2(rightContourPoints[2 * i], rightContourPoints[2 * i + 1]);
            p = warpChinPositionToUse(p, leftPoint, rightPoint, radiusForChin, deltaArray[i]);
            p = warpChinPositionToUse(p, rightPoint, leftPoint, radiusForChin, deltaArray[i]);
        }
    }
    vec4 color = texture2D(inputImageTexture, p);
    if (isRGBOrBGR)
        gl_FragColor = color;
    else
        gl_FragColor = color.bgra;
}
)";

constexpr int kPairs = ZemGPUImgFaceSurgery::kMaxContourPointCount;
const char* const kFourPairLoop = "#define CONTOUR_PAIRS_IN_LOOP 4\n";
const char* const kWithoutEyeWarp = "#define WITHOUT_EYE_WARP\n";

// The uniforms the warp sets, in the order of WarpUniformLocations.
const char* const kWarpUniformNames[10] = {
    "scaleRatio",        "radius",           "leftEyeCenterPosition", "rightEyeCenterPosition", "aspectRatio",
    "leftContourPoints", "rightContourPoints", "deltaArray",          "arraySize",              "radiusForChin"};

// Jaw ranges of the 68-point set measured for contour pairs 0 to 3: each
// right range mirrors its left one (index i to 16 - i).
struct JawPair {
  int leftFirst, leftLast, rightFirst, rightLast;
  float displacementScale;
};
constexpr JawPair kJawPairs[4] = {{1, 6, 10, 15, 1.0f}, {3, 8, 8, 13, 1.0f}, {0, 4, 12, 16, 1.0f}, {3, 6, 10, 13, 1.5f}};

bool AllFinite(const float* values, int count) {
  for (int i = 0; i < count; ++i)
    if (!std::isfinite(values[i])) return false;
  return true;
}

// The points of a flat x, y list in texture coordinates of a w x h frame.
void UploadPointsInTextureUnits(GLint location, const float* points, float w, float h) {
  float scaled[2 * kPairs];
  for (int i = 0; i < kPairs; ++i) {
    scaled[2 * i] = points[2 * i] / w;
    scaled[2 * i + 1] = points[2 * i + 1] / h;
  }
  glUniform1fv(location, 2 * kPairs, scaled);
}

using PixelBox = ZemGPUImgFaceSurgery::PixelBox;

PixelBox Union(const PixelBox& a, const PixelBox& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// The parts of each box of `from` outside `cut`, as disjoint boxes.
std::vector<PixelBox> Subtract(const std::vector<PixelBox>& from, const PixelBox& cut) {
  std::vector<PixelBox> parts;
  for (const PixelBox& a : from) {
    const PixelBox overlap{std::max(a.x0, cut.x0), std::max(a.y0, cut.y0), std::min(a.x1, cut.x1),
                           std::min(a.y1, cut.y1)};
    if (overlap.Empty()) {
      if (!a.Empty()) parts.push_back(a);
      continue;
    }
    const PixelBox pieces[4] = {{a.x0, a.y0, a.x1, overlap.y0},
                                {a.x0, overlap.y1, a.x1, a.y1},
                                {a.x0, overlap.y0, overlap.x0, overlap.y1},
                                {overlap.x1, overlap.y0, a.x1, overlap.y1}};
    for (const PixelBox& piece : pieces)
      if (!piece.Empty()) parts.push_back(piece);
  }
  return parts;
}

// The parts of each box of `from` inside `within`.
std::vector<PixelBox> Intersect(const std::vector<PixelBox>& from, const PixelBox& within) {
  std::vector<PixelBox> parts;
  for (const PixelBox& a : from) {
    const PixelBox part{std::max(a.x0, within.x0), std::max(a.y0, within.y0), std::min(a.x1, within.x1),
                        std::min(a.y1, within.y1)};
    if (!part.Empty()) parts.push_back(part);
  }
  return parts;
}

// Grows float bounds by circles given in frame pixels.
struct CircleBounds {
  float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
  bool any = false;
  void Add(float x, float y, float radius) {
    radius = std::max(radius, 0.0f);
    if (!any) minX = maxX = x, minY = maxY = y, any = true;
    minX = std::min(minX, x - radius), maxX = std::max(maxX, x + radius);
    minY = std::min(minY, y - radius), maxY = std::max(maxY, y + radius);
  }
  // The pixels whose centres the circles may hold, with two pixels of
  // margin for the GPU's rounding, clipped to the frame; false when a bound
  // is not finite.
  bool ToPixels(int width, int height, PixelBox* box) const {
    *box = {0, 0, 0, 0};
    if (!any) return true;
    constexpr float kMargin = 2.0f, kLimit = 1e9f;
    const float edges[4] = {minX - kMargin, minY - kMargin, maxX + kMargin, maxY + kMargin};
    for (float edge : edges)
      if (!(std::fabs(edge) < kLimit)) return false;
    *box = {std::max(0, static_cast<int>(std::floor(edges[0]))), std::max(0, static_cast<int>(std::floor(edges[1]))),
            std::min(width, static_cast<int>(std::ceil(edges[2]))),
            std::min(height, static_cast<int>(std::ceil(edges[3])))};
    return true;
  }
};

// Where each program draws. A pixel outside every circle is sampled where it
// lies, so a copy gives its bytes; a pixel outside both eye circles leaves
// the eye warps unmoved, so the warp without them gives its bytes.
struct WarpRegions {
  std::vector<PixelBox> whole, withoutEyes, copy;
  PixelBox changed{0, 0, 0, 0};  // bounds of whole and withoutEyes
};

// The shader measures distances in units of the frame's width with lengths
// divided by the longer side M: a reach of L (over M) is L x W / M pixels in
// both directions. False when the regions cannot be trusted.
bool FindWarpRegions(const ZemGPUImgFaceSurgery& warp, int width, int height, WarpRegions* regions) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float toPixels = w / std::max(w, h);
  CircleBounds eyes, jaw;
  if (warp.scaleRatio != 0.0f) {
    const float eyeReach = warp.radius / 0.6f * toPixels;
    eyes.Add(warp.leftEyeCenterPosition[0], warp.leftEyeCenterPosition[1], eyeReach);
    eyes.Add(warp.rightEyeCenterPosition[0], warp.rightEyeCenterPosition[1], eyeReach);
  }
  const int pairs = std::clamp(warp.arraySize, 0, kPairs);
  for (int i = 0; i < pairs; ++i) {
    jaw.Add(warp.leftContourPoints[2 * i], warp.leftContourPoints[2 * i + 1], warp.radiusForChin * toPixels);
    jaw.Add(warp.rightContourPoints[2 * i], warp.rightContourPoints[2 * i + 1], warp.radiusForChin * toPixels);
  }
  PixelBox eyeBox, jawBox;
  if (!eyes.ToPixels(width, height, &eyeBox) || !jaw.ToPixels(width, height, &jawBox)) return false;
  // The warp without eyes is built for four pairs only.
  if (pairs > 4) eyeBox = Union(eyeBox, jawBox), jawBox = {0, 0, 0, 0};
  const PixelBox frame{0, 0, width, height};
  if (!eyeBox.Empty()) regions->whole.push_back(eyeBox);
  regions->withoutEyes = Subtract({jawBox}, eyeBox);
  regions->copy = Subtract(Subtract({frame}, eyeBox), jawBox);
  regions->changed = Union(eyeBox, jawBox);
  return true;
}

// Scissor test on for the box while it lives; the previous test and box
// come back afterwards.
class ScissorTo {
 public:
  // The box is in viewport pixels; the scissor in window pixels.
  ScissorTo(const PixelBox& box, int viewportX, int viewportY)
      : wasEnabled_(glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE) {
    glGetIntegerv(GL_SCISSOR_BOX, saved_);
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewportX + box.x0, viewportY + box.y0, box.x1 - box.x0, box.y1 - box.y0);
  }
  ~ScissorTo() {
    glScissor(saved_[0], saved_[1], saved_[2], saved_[3]);
    if (!wasEnabled_) glDisable(GL_SCISSOR_TEST);
  }
  ScissorTo(const ScissorTo&) = delete;
  ScissorTo& operator=(const ScissorTo&) = delete;

 private:
  bool wasEnabled_;
  GLint saved_[4] = {0, 0, 0, 0};
};

// Draws the quad with drawer's current program into each box.
void DrawInEach(ZemGPUImgBaseFilter& drawer, const std::vector<PixelBox>& boxes, const GLint viewport[4]) {
  for (const PixelBox& box : boxes) {
    ScissorTo scissor(box, viewport[0], viewport[1]);
    drawer.DrawQuadWith(drawer.quadVertices, drawer.quadTexCoords);
  }
}

}  // namespace

ZemGPUImgFaceSurgery::ZemGPUImgFaceSurgery()
    : filterFragmentShaderSource(kFaceSurgeryFragmentShader),
      scaleRatio(1.0f),
      radius(15.0f),
      leftEyeCenterPosition{100.0f, 100.0f},
      rightEyeCenterPosition{200.0f, 200.0f},
      deltaArray{5.0f, 10.0f, 20.0f, 25.0f, 25.0f, 20.0f, 10.0f, 5.0f},
      arraySize(8),
      radiusForChin(30.0f),
      thinChinFactor(0.06f) {
  // The copy and the warps together write every pixel, so a clear first
  // would change none; and a clear would undo what RenderOverStale keeps.
  bDrawCoversTarget = true;
  fourPairFragmentShaderSource = kFourPairLoop + filterFragmentShaderSource;
  withoutEyesWarp.fragmentShaderSource = kWithoutEyeWarp + fourPairFragmentShaderSource;
  for (int i = 0; i < kPairs; ++i) {
    const float step = 10.0f * static_cast<float>(i);
    leftContourPoints[2 * i] = 300.0f + step;
    leftContourPoints[2 * i + 1] = 300.0f + step;
    rightContourPoints[2 * i] = 370.0f + step;
    rightContourPoints[2 * i + 1] = 370.0f - step;
  }
}

ZemGPUImgFaceSurgery::~ZemGPUImgFaceSurgery() { ZemGPUImgBaseFilter::ReleaseGLResources(); }

void ZemGPUImgFaceSurgery::ReleaseGLResources() {
  ZemGPUImgBaseFilter::ReleaseGLResources();
  inputClamp.Release();
  withoutEyesWarp.ReleaseGLResources();
  copyFilter.ReleaseGLResources();
  if (copyTargets_) glDeleteFramebuffers(1, &copyTargets_);
  copyTargets_ = 0;
}

bool ZemGPUImgFaceSurgery::WarpIsFinite() const {
  const float scalars[] = {scaleRatio, radius, radiusForChin, leftEyeCenterPosition[0], leftEyeCenterPosition[1],
                           rightEyeCenterPosition[0], rightEyeCenterPosition[1]};
  return bLandmarksAreFinite && AllFinite(scalars, 7) && AllFinite(leftContourPoints, 2 * kPairs) &&
         AllFinite(rightContourPoints, 2 * kPairs) && AllFinite(deltaArray, kPairs);
}

void ZemGPUImgFaceSurgery::DrawQuad() {
  // The warp may move a sampling position off the frame: it reads the
  // frame's edge there, never the opposite side.
  ScopedEdgeClamp clampedInput(inputClamp, 0, inputTexture);
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  const PixelBox frame{0, 0, viewport[2], viewport[3]};
  changedBox = frame;
  if (!WarpIsFinite()) {
    copyFilter.SetShaderParams(inputTexture, true);
    copyFilter.DrawQuadWith(copyFilter.quadVertices, copyFilter.quadTexCoords);
    return;
  }
  WarpRegions regions;
  if (!FindWarpRegions(*this, viewport[2], viewport[3], &regions) ||
      (regions.whole.size() == 1 && regions.whole[0].Contains(frame))) {
    ZemGPUImgBaseFilter::DrawQuad();
    return;
  }
  changedBox = regions.changed;
  // The pixels the base left uncleared keep the input's bytes but for the
  // stale box; a host state that made the base clear leaves no such pixels.
  if (copyOnlyWithin_ && QuadWritesEveryPixel()) regions.copy = Intersect(regions.copy, *copyOnlyWithin_);
  if (!regions.copy.empty()) CopyInEach(regions.copy, viewport);
  if (!regions.withoutEyes.empty()) {
    withoutEyesWarp.SetShaderParams(inputTexture, true);
    WarpUniformLocations locations;
    for (int i = 0; i < 10; ++i) locations[i] = glGetUniformLocation(withoutEyesWarp.program, kWarpUniformNames[i]);
    UploadWarpUniforms(locations);
    DrawInEach(withoutEyesWarp, regions.withoutEyes, viewport);
  }
  if (!regions.whole.empty()) {
    SetShaderParams(inputTexture, true);
    DrawInEach(*this, regions.whole, viewport);
  }
}

int ZemGPUImgFaceSurgery::RenderOverStale(GLuint input, int* outTexture, int width, int height,
                                          const PixelBox* stale, GLuint alsoCopyInto) {
  // A target that cannot be drawn into draws nothing: nothing is known of it.
  changedBox = {0, 0, width, height};
  copiedAlsoInto = false;
  copyOnlyWithin_ = stale;
  alsoCopyInto_ = alsoCopyInto;
  ZemGPUImgBaseFilter::RenderToTexture(input, outTexture, width, height);
  copyOnlyWithin_ = nullptr;
  alsoCopyInto_ = 0;
  return *outTexture;
}

// A pass that writes gl_FragColor writes it to every draw buffer: the plain
// copy fills both targets at the cost of one more store per pixel, where a
// pass of its own would read and rasterise the frame again.
void ZemGPUImgFaceSurgery::CopyInEach(const std::vector<PixelBox>& boxes, const GLint viewport[4]) {
  GLint target = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  copiedAlsoInto = alsoCopyInto_ && QuadWritesEveryPixel() && BindCopyTargets();
  copyFilter.SetShaderParams(inputTexture, true);
  DrawInEach(copyFilter, boxes, viewport);
  if (!copiedAlsoInto) return;
  // The copy's framebuffer holds on to no texture between draws.
  for (GLenum attachment : {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1})
    glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, 0, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
}

bool ZemGPUImgFaceSurgery::BindCopyTargets() {
  GLint drawBuffers = 0;
  glGetIntegerv(GL_MAX_DRAW_BUFFERS, &drawBuffers);
  if (drawBuffers < 2) return false;
  if (!copyTargets_) glGenFramebuffers(1, &copyTargets_);
  glBindFramebuffer(GL_FRAMEBUFFER, copyTargets_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frameBuffer.colorTexture, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, alsoCopyInto_, 0);
  const GLenum attachments[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
  glDrawBuffers(2, attachments);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
  for (GLenum attachment : attachments) glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, 0, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer.framebuffer);
  return false;
}

void ZemGPUImgFaceSurgery::SetShaderParams(GLuint texture, bool isRGBOrBGR) {
  const int pairs = arraySize <= 4 ? 4 : kPairs;
  if (program && programContourPairs != pairs) {
    // The other warp may draw with the same program.
    SharedPrograms::Release(program);
    program = 0;
  }
  InitProgram(vertexShaderSource, pairs == 4 ? fourPairFragmentShaderSource : filterFragmentShaderSource);
  programContourPairs = pairs;
  GLint* const members[10] = {&scaleRatioUniformLocation,        &radiusUniformLocation,
                              &leftEyeCenterPositionUniformLocation, &rightEyeCenterPositionUniformLocation,
                              &aspectRatioUniformLocation,       &leftContourPointsUniformLocation,
                              &rightContourPointsUniformLocation, &deltaArrayUniformLocation,
                              &arraySizeUniformLocation,         &radiusForChinUniformLocation};
  WarpUniformLocations locations;
  for (int i = 0; i < 10; ++i) locations[i] = *members[i] = UniformLocation(kWarpUniformNames[i]);
  UploadWarpUniforms(locations);
  BindInputTexture(texture, isRGBOrBGR);
}

void ZemGPUImgFaceSurgery::UploadWarpUniforms(const WarpUniformLocations& at) const {
  GLint viewport[4] = {0, 0, 1, 1};
  glGetIntegerv(GL_VIEWPORT, viewport);
  const float w = static_cast<float>(viewport[2]), h = static_cast<float>(viewport[3]);
  // Lengths in units of the longer side.
  const float m = std::max(w, h);

  glUniform1f(at[0], scaleRatio);
  glUniform1f(at[1], radius / m);
  glUniform2f(at[2], leftEyeCenterPosition[0] / w, leftEyeCenterPosition[1] / h);
  glUniform2f(at[3], rightEyeCenterPosition[0] / w, rightEyeCenterPosition[1] / h);
  glUniform1f(at[4], h / w);
  UploadPointsInTextureUnits(at[5], leftContourPoints, w, h);
  UploadPointsInTextureUnits(at[6], rightContourPoints, w, h);
  float deltas[kPairs];
  for (int i = 0; i < kPairs; ++i) deltas[i] = deltaArray[i] / m;
  glUniform1fv(at[7], kPairs, deltas);
  glUniform1i(at[8], arraySize);
  glUniform1f(at[9], radiusForChin / m);
}

void ZemGPUImgFaceSurgery::MeasureLandmarkRange(const std::vector<float>& points, int first, int last, float* radius,
                                               float* centreX, float* centreY) {
  float sumX = 0.0f, sumY = 0.0f;
  float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
  for (int k = first; k <= last; ++k) {
    const float x = std::trunc(points.at(2 * static_cast<size_t>(k)));
    const float y = std::trunc(points.at(2 * static_cast<size_t>(k) + 1));
    sumX += x;
    sumY += y;
    if (k == first) {
      minX = maxX = x;
      minY = maxY = y;
    } else {
      minX = std::min(minX, x), maxX = std::max(maxX, x);
      minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
  }
  const float count = static_cast<float>(last - first + 1);
  *centreX = sumX / count;
  *centreY = sumY / count;
  const float halfWidth = (maxX - minX) * 0.5f, halfHeight = (maxY - minY) * 0.5f;
  *radius = std::sqrt(halfWidth * halfWidth + halfHeight * halfHeight);
}

void ZemGPUImgFaceSurgery::MeasureJaw(const std::vector<float>& points) {
  bLandmarksAreFinite = AllFinite(points.data(), static_cast<int>(points.size()));
  float largestRadius = 0.0f;
  auto keepLargest = [&largestRadius](float r) {
    if (r > largestRadius) largestRadius = r;
  };
  for (int n = 0; n < 4; ++n) {
    float r = 0.0f;
    MeasureLandmarkRange(points, kJawPairs[n].leftFirst, kJawPairs[n].leftLast, &r, &leftContourPoints[2 * n],
                         &leftContourPoints[2 * n + 1]);
    keepLargest(r);
  }
  for (int n = 0; n < 4; ++n) {
    float r = 0.0f;
    MeasureLandmarkRange(points, kJawPairs[n].rightFirst, kJawPairs[n].rightLast, &r, &rightContourPoints[2 * n],
                         &rightContourPoints[2 * n + 1]);
    deltaArray[n] = r * thinChinFactor * kJawPairs[n].displacementScale;
    keepLargest(r);
  }
  radiusForChin = largestRadius;
  arraySize = 4;
}
