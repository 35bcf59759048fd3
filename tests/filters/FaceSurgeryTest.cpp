#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

#include "filters/ZemGPUImgFaceSurgery.h"
#include "tests/filters/FilterTestHelpers.h"
#include "tests/support/SyntheticFace.h"

using namespace testgl;
using namespace filtertest;

namespace {

class FaceSurgery : public GLTest {};

struct Vec2 {
  float x, y;
};

// The frame's geometry as the warp sees it: texture coordinates, and
// distances in units of the width with y scaled by height over width.
struct Frame {
  int width, height;
  float W() const { return static_cast<float>(width); }
  float H() const { return static_cast<float>(height); }
  float M() const { return std::max(W(), H()); }
  float aspect() const { return H() / W(); }
  Vec2 Tex(float xPixels, float yPixels) const { return {xPixels / W(), yPixels / H()}; }
  float Distance(Vec2 a, Vec2 b) const { return std::hypot(a.x - b.x, (a.y - b.y) * aspect()); }
};

// Eye formula: inside 0.6 x distance < R the position is pulled towards C by
// a per-axis factor; R and C in texture units.
Vec2 EyeMoved(const Frame& f, Vec2 p, Vec2 c, float R, float s) {
  const float r = 0.6f * f.Distance(p, c);
  if (!(r < R) || s == 0.0f) return p;
  const float dx = p.x - c.x, dy = (p.y - c.y) * f.aspect();
  const float falloff = std::pow(r / R, 6.0f * s);
  const float ax = std::pow(dx * dx / R, s / 6.0f) * falloff;
  const float ay = std::pow(dy * dy / (0.8f * R), s / 6.0f) * falloff;
  return {c.x + ax * (p.x - c.x), c.y + ay * (p.y - c.y)};
}

// Chin formula: within R of contour point a, p is moved by delta against the
// direction from a to the opposite point b (taken in texture units).
Vec2 ChinMoved(const Frame& f, Vec2 p, Vec2 a, Vec2 b, float R, float delta) {
  const float r = f.Distance(p, a);
  if (!(r < R)) return p;
  const float length = std::hypot(b.x - a.x, b.y - a.y);
  const Vec2 dir{(b.x - a.x) / length, (b.y - a.y) / length};
  const float dist = R * R - r * r;
  float alpha = dist / (dist + (r - delta) * (r - delta));
  alpha *= alpha;
  return {p.x - alpha * delta * dir.x, p.y - alpha * delta * dir.y};
}

// Where the warp samples for output pixel (x, y), from the filter's members.
Vec2 CpuSamplePosition(const ZemGPUImgFaceSurgery& w, const Frame& f, int x, int y) {
  Vec2 p = f.Tex(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
  const float R = w.radius / f.M();
  p = EyeMoved(f, p, f.Tex(w.leftEyeCenterPosition[0], w.leftEyeCenterPosition[1]), R, w.scaleRatio);
  p = EyeMoved(f, p, f.Tex(w.rightEyeCenterPosition[0], w.rightEyeCenterPosition[1]), R, w.scaleRatio);
  for (int i = 0; i < w.arraySize; ++i) {
    const Vec2 a = f.Tex(w.leftContourPoints[2 * i], w.leftContourPoints[2 * i + 1]);
    const Vec2 b = f.Tex(w.rightContourPoints[2 * i], w.rightContourPoints[2 * i + 1]);
    const float reach = w.radiusForChin / f.M(), delta = w.deltaArray[i] / f.M();
    p = ChinMoved(f, p, a, b, reach, delta);
    p = ChinMoved(f, p, b, a, reach, delta);
  }
  return p;
}

// A ramp whose red is the column and green the row (both at most 255), so
// that a linear sample reads back where it was taken, in pixels.
Bytes PositionRamp(const Frame& f) {
  Bytes rgb(static_cast<size_t>(f.width) * f.height * 3);
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) {
      uint8_t* p = &rgb[(static_cast<size_t>(y) * f.width + x) * 3];
      p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(y), p[2] = 90;
    }
  return rgb;
}

// The sampled position, in pixels, read back from the ramp's colour.
Vec2 SampledPixel(const Bytes& rgba, const Frame& f, int x, int y) {
  return {static_cast<float>(ByteAt(rgba, f.width, x, y, 0, 4)) + 0.5f,
          static_cast<float>(ByteAt(rgba, f.width, x, y, 1, 4)) + 0.5f};
}

// What the ramp gives for a sample at p: the linear blend of the columns
// and rows, clamped at the frame's edges, in pixels.
Vec2 ExpectedPixel(const Frame& f, Vec2 p) {
  return {std::clamp(p.x * f.W(), 0.5f, f.W() - 0.5f), std::clamp(p.y * f.H(), 0.5f, f.H() - 0.5f)};
}

// An 8-bit target rounds the blended ramp, and GL's texel weights carry a
// few bits only: one level.
constexpr float kRampTolerance = 1.01f;

// Every pixel of the box around (cx, cy) samples where the formulas say.
void ExpectWarpMatchesFormulas(const ZemGPUImgFaceSurgery& warp, const Frame& f, const Bytes& result, int cx,
                               int cy, int reach) {
  for (int y = std::max(0, cy - reach); y < std::min(f.height, cy + reach); ++y)
    for (int x = std::max(0, cx - reach); x < std::min(f.width, cx + reach); ++x) {
      const Vec2 expected = ExpectedPixel(f, CpuSamplePosition(warp, f, x, y));
      const Vec2 got = SampledPixel(result, f, x, y);
      EXPECT_NEAR(got.x, expected.x, kRampTolerance) << "pixel " << x << ", " << y;
      EXPECT_NEAR(got.y, expected.y, kRampTolerance) << "pixel " << x << ", " << y;
    }
}

void ExpectUnmoved(const Bytes& result, const Frame& f, int x, int y) {
  const Vec2 got = SampledPixel(result, f, x, y);
  EXPECT_EQ(got.x, static_cast<float>(x) + 0.5f) << "pixel " << x << ", " << y;
  EXPECT_EQ(got.y, static_cast<float>(y) + 0.5f) << "pixel " << x << ", " << y;
}

// A warp with one eye at (x, y) + 0.5, the other eye and every contour pair
// out of reach.
void OneEyeAt(ZemGPUImgFaceSurgery& warp, int x, int y, float radius, float ratio) {
  warp.leftEyeCenterPosition[0] = static_cast<float>(x) + 0.5f;
  warp.leftEyeCenterPosition[1] = static_cast<float>(y) + 0.5f;
  warp.rightEyeCenterPosition[0] = warp.rightEyeCenterPosition[1] = -1000.0f;
  warp.radius = radius;
  warp.scaleRatio = ratio;
  warp.arraySize = 0;
}

}  // namespace

// Radius 18.3: 0.6 x distance stays below it up to 30.5 pixels.
TEST_F(FaceSurgery, EyeWarpPullsTowardsTheCentreWithinItsCircle) {
  const Frame f{256, 192};
  const Bytes ramp = PositionRamp(f);
  for (float ratio : {1.0f, 100.0f / 70.0f, 50.0f / 60.0f / 70.0f}) {
    SCOPED_TRACE(ratio);
    ZemGPUImgFaceSurgery warp;
    OneEyeAt(warp, 100, 80, 18.3f, ratio);
    const Bytes result = RenderImageThrough(warp, ramp, f.width, f.height);
    ExpectUnmoved(result, f, 100, 80);  // the centre samples the centre
    for (Vec2 offset : {Vec2{31, 0}, Vec2{-31, 0}, Vec2{0, 31}, Vec2{22, -22}})
      ExpectUnmoved(result, f, 100 + static_cast<int>(offset.x), 80 + static_cast<int>(offset.y));
    // Just inside: sampled nearer the centre than the pixel itself (the
    // default level's move is below one level of the ramp).
    const Vec2 inside = SampledPixel(result, f, 100 + 29, 80);
    if (ratio >= 1.0f) {
      EXPECT_LT(inside.x, 100.5f + 29.0f);
    }
    EXPECT_GE(inside.x, 100.5f);
    EXPECT_EQ(inside.y, 80.5f);
    ExpectWarpMatchesFormulas(warp, f, result, 100, 80, 34);
  }
}

// A portrait frame divides lengths by its height while distances are in
// units of its width: the same radius reaches 30.5 x 192 / 256 pixels.
TEST_F(FaceSurgery, PortraitFrameMeasuresTheRadiusByItsHeight) {
  const Frame f{192, 256};
  ZemGPUImgFaceSurgery warp;
  OneEyeAt(warp, 90, 130, 18.3f, 1.0f);
  const Bytes result = RenderImageThrough(warp, PositionRamp(f), f.width, f.height);
  ExpectUnmoved(result, f, 90 + 23, 130);
  ExpectUnmoved(result, f, 90, 130 - 23);
  EXPECT_LT(SampledPixel(result, f, 90 + 22, 130).x, 90.5f + 22.0f);
  ExpectWarpMatchesFormulas(warp, f, result, 90, 130, 26);
}

// Six contour pairs in the frame, some circles overlapping; pair 0 runs
// along x, the others slant on a non-square frame. Pairs from arraySize on
// have large displacements that must not act.
TEST_F(FaceSurgery, ChinWarpPushesAwayFromTheOppositePoint) {
  const Frame f{256, 192};
  const Vec2 left[6] = {{50.5f, 40.5f}, {40.5f, 150.5f}, {100.5f, 95.5f}, {165.5f, 140.5f}, {15.5f, 95.5f}, {140.5f, 70.5f}};
  const Vec2 right[6] = {{200.5f, 40.5f}, {210.5f, 100.5f}, {125.5f, 165.5f}, {240.5f, 175.5f}, {80.5f, 10.5f}, {150.5f, 70.5f}};
  const Bytes ramp = PositionRamp(f);
  ZemGPUImgFaceSurgery warp;  // one warp: its program follows arraySize
  for (int pairs : {2, 5, 3}) {
    SCOPED_TRACE(pairs);
    warp.scaleRatio = 0.0f;
    warp.arraySize = pairs;
    warp.radiusForChin = 30.0f;
    for (int i = 0; i < 6; ++i) {
      warp.leftContourPoints[2 * i] = left[i].x, warp.leftContourPoints[2 * i + 1] = left[i].y;
      warp.rightContourPoints[2 * i] = right[i].x, warp.rightContourPoints[2 * i + 1] = right[i].y;
      warp.deltaArray[i] = i < pairs ? 6.0f + 2.0f * static_cast<float>(i) : 40.0f;
    }
    const Bytes result = RenderImageThrough(warp, ramp, f.width, f.height);

    const Vec2 nearLeft = SampledPixel(result, f, 60, 40);
    EXPECT_LT(nearLeft.x, 60.5f) << "sampled further out, so the contour moves towards the other side";
    EXPECT_EQ(nearLeft.y, 40.5f);
    EXPECT_GT(SampledPixel(result, f, 190, 40).x, 190.5f);
    for (int i = 0; i < 6; ++i)
      for (Vec2 point : {left[i], right[i]}) {
        const int x = static_cast<int>(point.x), y = static_cast<int>(point.y);
        if (i < pairs) {
          ExpectWarpMatchesFormulas(warp, f, result, x, y, 32);
        } else {
          for (int d = -6; d <= 6; d += 3) ExpectUnmoved(result, f, x + d, y), ExpectUnmoved(result, f, x, y + d);
        }
      }
  }
}

TEST_F(FaceSurgery, LevelsOfZeroGiveTheInputBack) {
  const int width = 160, height = 120;
  const Bytes rgb = PatternRgb(width, height, 4);
  ZemGPUImgFaceSurgery warp;
  ShapeWarpForFace(warp, SyntheticFace68(80.0f, 60.0f, 90.0f), 0.0f, 0.0f);
  ASSERT_GT(warp.radiusForChin, 0.0f);
  EXPECT_EQ(RgbaToRgbBytes(RenderImageThrough(warp, rgb, width, height)), rgb);
}

namespace {

// The warp drawn over every pixel, without the box of reached pixels.
class EverywhereWarp : public ZemGPUImgFaceSurgery {
 public:
  void DrawQuad() override { ZemGPUImgBaseFilter::DrawQuad(); }
};

// The strongest chin level on a made-up face.
void ShapeFace(ZemGPUImgFaceSurgery& warp, const std::vector<float>& face, float scaleRatio, int arraySize) {
  ShapeWarpForFace(warp, face, scaleRatio, 100.0f / 14.0f);
  warp.arraySize = arraySize;
}

}  // namespace

// The warp drawn by regions (whole, without the eyes, copied) gives the same
// bytes as the warp drawn everywhere: landscape and portrait frames, a face
// partly off the frame, eye level 0, four and eight contour pairs. The
// scissor it uses is put back.
TEST_F(FaceSurgery, WarpingByRegionsChangesNoByte) {
  const float strongest = 100.0f / 70.0f;
  const struct {
    int width, height;
    float x, y, size, scaleRatio;
    int arraySize;
  } cases[] = {{400, 300, 150, 170, 100, strongest, 4}, {300, 400, 150, 220, 90, strongest, 4},
               {400, 300, -20, 100, 120, strongest, 4}, {400, 300, 200, 150, 100, 0.0f, 4},
               {400, 300, 220, 120, 80, strongest, 8}};
  glScissor(1, 2, 3, 4);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " face at " << c.x << ", " << c.y);
    const Bytes rgb = PatternRgb(c.width, c.height, 6);
    const std::vector<float> face = SyntheticFace68(c.x, c.y, c.size);
    ZemGPUImgFaceSurgery boxed;
    EverywhereWarp everywhere;
    ShapeFace(boxed, face, c.scaleRatio, c.arraySize);
    ShapeFace(everywhere, face, c.scaleRatio, c.arraySize);
    const Bytes result = RenderImageThrough(boxed, rgb, c.width, c.height);
    EXPECT_EQ(result, RenderImageThrough(everywhere, rgb, c.width, c.height));
    EXPECT_NE(RgbaToRgbBytes(result), rgb);
  }
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
  GLint box[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_SCISSOR_BOX, box);
  EXPECT_EQ(std::vector<GLint>(box, box + 4), (std::vector<GLint>{1, 2, 3, 4}));
}

TEST_F(FaceSurgery, WritesBgrOrderWhenAsked) {
  const Frame f{128, 96};
  ZemGPUImgFaceSurgery warp;
  OneEyeAt(warp, 60, 50, 15.0f, 1.0f);
  const Bytes ramp = PositionRamp(f);
  const Bytes rendered = RenderImageThrough(warp, ramp, f.width, f.height);
  const GLuint input = UploadRgb(ramp, f.width, f.height);
  GPUImgFrameBuffer target;
  ASSERT_TRUE(target.Prepare(f.width, f.height));
  glViewport(0, 0, f.width, f.height);
  warp.SetShaderParams(input, false);
  warp.DrawQuadWith(warp.quadVertices, warp.quadTexCoords);
  const Bytes drawn = ReadFramebufferRgba(f.width, f.height);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteTextures(1, &input);
  for (size_t i = 0; i < drawn.size(); i += 4) {
    ASSERT_EQ(drawn[i], rendered[i + 2]) << "pixel " << i / 4;
    ASSERT_EQ(drawn[i + 1], rendered[i + 1]) << "pixel " << i / 4;
    ASSERT_EQ(drawn[i + 2], rendered[i]) << "pixel " << i / 4;
  }
}

TEST_F(FaceSurgery, ReleaseRebuildsTheSameWarp) {
  const Frame f{128, 96};
  ZemGPUImgFaceSurgery warp;
  OneEyeAt(warp, 60, 50, 15.0f, 1.0f);
  const Bytes before = RenderImageThrough(warp, PositionRamp(f), f.width, f.height);
  ASSERT_NE(warp.program, 0u);
  ASSERT_NE(warp.copyFilter.program, 0u);
  warp.ReleaseGLResources();
  EXPECT_EQ(warp.program, 0u);
  EXPECT_EQ(warp.copyFilter.program, 0u);
  EXPECT_EQ(warp.frameBuffer.colorTexture, 0u);
  EXPECT_EQ(RenderImageThrough(warp, PositionRamp(f), f.width, f.height), before);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

namespace {

// An input as the frame road makes it: its texture repeats at the edges.
Bytes RenderRepeating(ZemGPUImgFaceSurgery& warp, const Bytes& rgb, const Frame& f) {
  const GLuint input = UploadRgb(rgb, f.width, f.height);
  glBindTexture(GL_TEXTURE_2D, input);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  const Bytes out = RenderFilterRgba(warp, input, f.width, f.height);
  GLint wrap[2] = {0, 0};
  glBindTexture(GL_TEXTURE_2D, input);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap[0]);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap[1]);
  EXPECT_EQ(wrap[0], GL_REPEAT);
  EXPECT_EQ(wrap[1], GL_REPEAT);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDeleteTextures(1, &input);
  return out;
}

// One contour pair, the eyes left out.
void OnePair(ZemGPUImgFaceSurgery& warp, Vec2 left, Vec2 right, float delta, float reach) {
  warp.scaleRatio = 0.0f;
  warp.arraySize = 1;
  warp.leftContourPoints[0] = left.x, warp.leftContourPoints[1] = left.y;
  warp.rightContourPoints[0] = right.x, warp.rightContourPoints[1] = right.y;
  warp.deltaArray[0] = delta;
  warp.radiusForChin = reach;
}

}  // namespace

// A contour point at an edge pushes sampling positions off the frame: they
// read the frame's edge, not the opposite side of a repeating input, which
// is blue while the rest is grey.
TEST_F(FaceSurgery, WarpNeverSamplesAcrossTheFrame) {
  const Frame f{128, 96};
  const struct {
    const char* edge;
    Vec2 atEdge, opposite;
    bool acrossColumns;
  } cases[] = {{"left", {1.0f, 48.0f}, {64.0f, 48.0f}, true}, {"bottom", {64.0f, 1.0f}, {64.0f, 48.0f}, false}};
  for (const auto& c : cases) {
    Bytes rgb = FlatRgb(f.width, f.height, 100, 100, 100);
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x)
        if ((c.acrossColumns ? f.width - 1 - x : f.height - 1 - y) < 4) {
          uint8_t* p = &rgb[(static_cast<size_t>(y) * f.width + x) * 3];
          p[0] = p[1] = 0, p[2] = 255;
        }
    ZemGPUImgFaceSurgery warp;
    OnePair(warp, c.atEdge, c.opposite, 12.0f, 30.0f);
    const Bytes out = RenderRepeating(warp, rgb, f);
    for (int y = 0; y < f.height / 2; ++y)
      for (int x = 0; x < f.width / 2; ++x)
        ASSERT_EQ(PixelAt(out, f.width, x, y, 4), (std::vector<int>{100, 100, 100}))
            << c.edge << " edge, pixel " << x << ", " << y;
  }
}

// What cannot be warped is left as it is: a contour pair whose two points
// coincide has no direction, and a face with a point that is not a number
// (wherever it lies in the list) or an eye centre that is not is not warped
// at all. A finite face measured afterwards is warped again.
TEST_F(FaceSurgery, DegenerateLandmarksLeaveTheInputAsItIs) {
  const Frame f{128, 96};
  const Bytes ramp = PositionRamp(f);
  const float nan = std::nanf(""), inf = INFINITY;
  const std::vector<float> face = SyntheticFace68(64.0f, 48.0f, 60.0f);
  const struct {
    const char* name;
    std::function<void(ZemGPUImgFaceSurgery&)> shape;
  } cases[] = {
      {"coinciding pair", [](ZemGPUImgFaceSurgery& w) { OnePair(w, {64.0f, 48.0f}, {64.0f, 48.0f}, 10.0f, 20.0f); }},
      {"nose point not a number",
       [&](ZemGPUImgFaceSurgery& w) {
         std::vector<float> points = face;
         points[2 * 30] = nan;
         ShapeWarpForFace(w, points, 1.0f, 0.06f);
       }},
      {"jaw point infinite",
       [&](ZemGPUImgFaceSurgery& w) {
         std::vector<float> points = face;
         points[2 * 5 + 1] = inf;
         ShapeWarpForFace(w, points, 1.0f, 0.06f);
       }},
      {"eye centre not a number",
       [&](ZemGPUImgFaceSurgery& w) {
         ShapeWarpForFace(w, face, 1.0f, 0.06f);
         w.leftEyeCenterPosition[0] = nan;
       }},
  };
  for (const auto& c : cases) {
    ZemGPUImgFaceSurgery warp;
    c.shape(warp);
    EXPECT_EQ(RgbaToRgbBytes(RenderImageThrough(warp, ramp, f.width, f.height)), ramp) << c.name;
    ShapeWarpForFace(warp, face, 1.0f, 0.06f);
    EXPECT_NE(RgbaToRgbBytes(RenderImageThrough(warp, ramp, f.width, f.height)), ramp) << c.name;
  }
}

// Two warps share the program of their shader text; one switching to the
// eight-pair text lets the shared one go through the registry, and the
// other still draws with it.
TEST_F(FaceSurgery, SwitchingShaderKeepsTheSharedProgramAlive) {
  const Frame f{128, 96};
  const Bytes ramp = PositionRamp(f);
  const std::vector<float> face = SyntheticFace68(64.0f, 48.0f, 60.0f);
  ZemGPUImgFaceSurgery first, second;
  ShapeWarpForFace(first, face, 1.0f, 0.06f);
  ShapeWarpForFace(second, face, 1.0f, 0.06f);
  const Bytes before = RenderImageThrough(second, ramp, f.width, f.height);
  RenderImageThrough(first, ramp, f.width, f.height);
  ASSERT_EQ(first.program, second.program);
  const GLuint shared = second.program;
  first.arraySize = 8;
  RenderImageThrough(first, ramp, f.width, f.height);
  EXPECT_NE(first.program, shared);
  EXPECT_TRUE(glIsProgram(shared));
  EXPECT_EQ(RenderImageThrough(second, ramp, f.width, f.height), before);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(FaceSurgeryMeasures, LandmarkRangeTruncatesBeforeMeasuring) {
  const struct {
    std::vector<float> points;
    int first, last;
    float radius, centreX, centreY;
  } cases[] = {
      {{10.7f, 20.2f, 11.9f, 20.9f}, 0, 1, 0.5f, 10.5f, 20.0f},
      {{1.0f, 1.0f, 3.9f, -2.7f}, 1, 1, 0.0f, 3.0f, -2.0f},                                  // one point
      {{-10.5f, -4.2f, -3.9f, 5.8f, 0.0f, 0.0f}, 0, 1, std::hypot(3.5f, 4.5f), -6.5f, 0.5f},  // off the frame
      {{0.0f, 0.0f, 2.0f, 0.0f, 2.0f, 6.0f, 0.0f, 6.0f}, 1, 3, std::hypot(1.0f, 3.0f), 4.0f / 3.0f, 4.0f},
  };
  for (const auto& c : cases) {
    float radius = -1.0f, x = -1.0f, y = -1.0f;
    ZemGPUImgFaceSurgery::MeasureLandmarkRange(c.points, c.first, c.last, &radius, &x, &y);
    EXPECT_FLOAT_EQ(radius, c.radius) << c.first << "-" << c.last;
    EXPECT_FLOAT_EQ(x, c.centreX) << c.first << "-" << c.last;
    EXPECT_FLOAT_EQ(y, c.centreY) << c.first << "-" << c.last;
  }
  float radius = 0.0f, x = 0.0f, y = 0.0f;
  EXPECT_THROW(ZemGPUImgFaceSurgery::MeasureLandmarkRange({1.0f, 2.0f, 3.0f, 4.0f}, 0, 2, &radius, &x, &y),
               std::out_of_range);
}

// Jaw point k at (10k + 0.7, a parabola + 0.3), steeper on the left, so the
// largest radius is a left one.
TEST(FaceSurgeryMeasures, JawSetsFourPairsFromItsRanges) {
  std::vector<float> points;
  for (int k = 0; k < 68; ++k) {
    const float x = k <= 16 ? 10.0f * static_cast<float>(k) + 0.7f : static_cast<float>(k);
    const float bend = static_cast<float>((8 - k) * (8 - k));
    const float y = k > 16 ? static_cast<float>(k) : (k <= 8 ? 5.0f : 3.0f) * bend + 0.3f;
    points.push_back(x), points.push_back(y);
  }
  ZemGPUImgFaceSurgery warp;
  warp.thinChinFactor = 0.5f;
  const struct {
    float leftX, leftY, rightX, rightY, delta;
  } pairs[4] = {{35.0f, 695.0f / 6.0f, 125.0f, 69.5f, 71.98090f * 0.5f},
                {55.0f, 275.0f / 6.0f, 105.0f, 27.5f, 45.06939f * 0.5f},
                {20.0f, 190.0f, 140.0f, 114.0f, 74.72617f * 0.5f},
                {45.0f, 67.5f, 115.0f, 40.5f, 34.88911f * 0.5f * 1.5f}};
  warp.MeasureJaw(points);
  for (int n = 0; n < 4; ++n) {
    SCOPED_TRACE(n);
    EXPECT_FLOAT_EQ(warp.leftContourPoints[2 * n], pairs[n].leftX);
    EXPECT_FLOAT_EQ(warp.leftContourPoints[2 * n + 1], pairs[n].leftY);
    EXPECT_FLOAT_EQ(warp.rightContourPoints[2 * n], pairs[n].rightX);
    EXPECT_FLOAT_EQ(warp.rightContourPoints[2 * n + 1], pairs[n].rightY);
    EXPECT_FLOAT_EQ(warp.deltaArray[n], pairs[n].delta);
  }
  EXPECT_FLOAT_EQ(warp.radiusForChin, 121.65525f) << "the left range 0-4";
  EXPECT_EQ(warp.arraySize, 4);
  const ZemGPUImgFaceSurgery fresh;
  for (int i = 8; i < 16; ++i) {
    EXPECT_EQ(warp.leftContourPoints[i], fresh.leftContourPoints[i]) << i;
    EXPECT_EQ(warp.rightContourPoints[i], fresh.rightContourPoints[i]) << i;
  }
  for (int i = 4; i < 8; ++i) EXPECT_EQ(warp.deltaArray[i], fresh.deltaArray[i]) << i;

  // Every point in one place: the running maximum starts at 0, not at the
  // default reach.
  warp.MeasureJaw(std::vector<float>(136, 42.0f));
  EXPECT_EQ(warp.radiusForChin, 0.0f);
  EXPECT_EQ(warp.deltaArray[0], 0.0f);
}
