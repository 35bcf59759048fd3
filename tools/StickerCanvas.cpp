/*
 * Builds shapes as closures that return a signed distance, and combines them by wrapping closures
 * in closures, so a nested shape runs its whole chain of calls for each point asked. Canvas::Fill
 * asks the shape at every pixel centre, turns the distance into coverage and blends into a
 * premultiplied float buffer, so later fills lie over earlier ones. WritePng divides the alpha out
 * again, spreads colour into nearby transparent pixels, rounds to bytes and hands them to
 * qmzres::WritePng8.
 */
#include "tools/StickerCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/ShaderResourceImages.h"

namespace qmzstickers {

namespace {

// NaN gives 0, because std::max keeps its first argument when the comparison fails. Polygon meets
// this case when a corner is repeated.
float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// Colours spread into the transparent pixels next to painted ones, a few
// pixels deep (bilinear filtering reads one texel beyond an edge).
constexpr int kBleedPasses = 4;

}  // namespace

Shape Circle(float cx, float cy, float radius) {
  return [=](float x, float y) { return std::hypot(x - cx, y - cy) - radius; };
}

Shape Ellipse(float cx, float cy, float rx, float ry) {
  return [=](float x, float y) {
    const float px = (x - cx) / rx, py = (y - cy) / ry;
    const float k0 = std::hypot(px, py);
    const float k1 = std::hypot(px / rx, py / ry);
    // An estimate of the distance, exact on the axes: with rx = 11, a point 22 to the right of the
    // centre has k0 = 2 and k1 = 2/11, which gives 11. At the centre k1 is 0, so the distance to
    // the nearest edge is returned instead of 0/0.
    return k1 > 0.0f ? k0 * (k0 - 1.0f) / k1 : -std::min(rx, ry);
  };
}

Shape Capsule(float x0, float y0, float x1, float y1, float radius) {
  return [=](float x, float y) {
    const float ax = x - x0, ay = y - y0, bx = x1 - x0, by = y1 - y0;
    const float length2 = bx * bx + by * by;
    // Place of the nearest point along the segment, 0 to 1. Equal end points give 0, which leaves
    // a plain circle.
    const float h = length2 > 0.0f ? Clamp01((ax * bx + ay * by) / length2) : 0.0f;
    return std::hypot(ax - bx * h, ay - by * h) - radius;
  };
}

// xy holds x and y by turns and needs at least one corner, since xy[0] is read unconditionally.
Shape Polygon(std::vector<float> xy) {
  return [xy = std::move(xy)](float x, float y) {
    const size_t n = xy.size() / 2;
    float nearest = (x - xy[0]) * (x - xy[0]) + (y - xy[1]) * (y - xy[1]);
    float sign = 1.0f;
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
      const float ex = xy[2 * j] - xy[2 * i], ey = xy[2 * j + 1] - xy[2 * i + 1];
      const float wx = x - xy[2 * i], wy = y - xy[2 * i + 1];
      // A repeated corner makes this 0/0, which Clamp01 turns into 0, so the edge counts as a
      // single point.
      const float h = Clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
      const float bx = wx - ex * h, by = wy - ey * h;
      nearest = std::min(nearest, bx * bx + by * by);
      // Each edge that crosses the height y on one given side of the point flips the sign, so an
      // odd number means inside. Pairing >= with < counts a corner exactly at height y once, not
      // twice.
      const bool above = y >= xy[2 * i + 1], below = y < xy[2 * j + 1], left = ex * wy > ey * wx;
      if ((above && below && left) || (!above && !below && !left)) sign = -sign;
    }
    return sign * std::sqrt(nearest);
  };
}

Shape Ring(float cx, float cy, float radius, float halfWidth) {
  return [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - radius) - halfWidth; };
}

Shape Star(float cx, float cy, float outerRadius, float innerRadius, int points, float angle) {
  std::vector<float> corners;
  for (int k = 0; k < 2 * points; ++k) {
    const float radius = k % 2 ? innerRadius : outerRadius;
    // Tips and notches alternate in steps of pi / points. With angle 0 the first tip points
    // straight up, and a larger angle turns the star clockwise.
    const float a = angle + static_cast<float>(M_PI) * static_cast<float>(k) / static_cast<float>(points);
    corners.push_back(cx + radius * std::sin(a));
    corners.push_back(cy - radius * std::cos(a));
  }
  return Polygon(std::move(corners));
}

Shape Union(Shape a, Shape b) {
  return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Shape Intersection(Shape a, Shape b) {
  return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

Shape Subtraction(Shape a, Shape cut) {
  return [=](float x, float y) { return std::max(a(x, y), -cut(x, y)); };
}

Shape Rotated(Shape shape, float px, float py, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return [=](float x, float y) {
    const float dx = x - px, dy = y - py;
    // The point is turned back by angle before the shape is asked, which makes the shape itself
    // appear turned forward.
    return shape(px + c * dx + s * dy, py - s * dx + c * dy);
  };
}

Shape Mirrored(Shape shape, float axis) {
  return [=](float x, float y) { return shape(2.0f * axis - x, y); };
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), premultiplied_(static_cast<size_t>(width) * height * 4, 0.0f) {}

void Canvas::Fill(const Shape& shape, Color color) {
  Fill(shape, [color](float, float) { return color; });
}

void Canvas::Fill(const Shape& shape, const std::function<Color(float x, float y)>& colorAt) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
      // Distance 0.5 outside gives 0, the edge itself 0.5, and 0.5 inside gives 1.
      const float coverage = Clamp01(0.5f - shape(cx, cy));
      if (coverage <= 0.0f) continue;
      const Color color = colorAt(cx, cy);
      const float a = Clamp01(color.a) * coverage;
      float* pixel = &premultiplied_[(static_cast<size_t>(y) * width_ + x) * 4];
      // Colour is stored already multiplied by alpha, so one formula serves all four channels: red
      // at a = 0.5 over opaque blue gives (0.5, 0, 0.5, 1).
      pixel[0] = color.r * a + pixel[0] * (1.0f - a);
      pixel[1] = color.g * a + pixel[1] * (1.0f - a);
      pixel[2] = color.b * a + pixel[2] * (1.0f - a);
      pixel[3] = a + pixel[3] * (1.0f - a);
    }
}

bool Canvas::WritePng(const std::string& path) const {
  const size_t count = static_cast<size_t>(width_) * height_;
  std::vector<float> straight(count * 3, 0.0f);
  std::vector<uint8_t> coloured(count, 0);
  for (size_t i = 0; i < count; ++i) {
    const float a = premultiplied_[4 * i + 3];
    if (a <= 0.0f) continue;
    for (int c = 0; c < 3; ++c) straight[3 * i + c] = premultiplied_[4 * i + c] / a;
    coloured[i] = 1;
  }
  for (int pass = 0; pass < kBleedPasses; ++pass) {
    // New pixels are marked in a copy, so each pass spreads by exactly one pixel and the scan
    // order has no influence on the result.
    std::vector<uint8_t> next = coloured;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        const size_t i = static_cast<size_t>(y) * width_ + x;
        if (coloured[i]) continue;
        float sum[3] = {0.0f, 0.0f, 0.0f};
        int neighbours = 0;
        const int offsets[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (const auto& offset : offsets) {
          const int nx = x + offset[0], ny = y + offset[1];
          if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_) continue;
          const size_t n = static_cast<size_t>(ny) * width_ + nx;
          if (!coloured[n]) continue;
          for (int c = 0; c < 3; ++c) sum[c] += straight[3 * n + c];
          ++neighbours;
        }
        if (neighbours == 0) continue;
        for (int c = 0; c < 3; ++c) straight[3 * i + c] = sum[c] / static_cast<float>(neighbours);
        next[i] = 1;
      }
    coloured.swap(next);
  }
  std::vector<uint8_t> rgba(count * 4);
  for (size_t i = 0; i < count; ++i) {
    for (int c = 0; c < 3; ++c) rgba[4 * i + c] = static_cast<uint8_t>(std::lround(Clamp01(straight[3 * i + c]) * 255.0f));
    // Alpha comes from the untouched buffer, so pixels that only received spread colour stay fully
    // transparent.
    rgba[4 * i + 3] = static_cast<uint8_t>(std::lround(Clamp01(premultiplied_[4 * i + 3]) * 255.0f));
  }
  return qmzres::WritePng8(path, width_, height_, 4, rgba.data());
}

}  // namespace qmzstickers
