// A small RGBA canvas for drawing sticker frames from shapes: every shape is
// a signed distance (pixels, negative inside), so its edge is anti-aliased by
// the pixel's coverage of it.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace qmzstickers {

// Signed distance from (x, y) to a shape's edge; x right, y down, pixels.
using Shape = std::function<float(float x, float y)>;

struct Color {
  float r, g, b, a;  // 0 to 1, straight alpha
};

Shape Circle(float cx, float cy, float radius);
Shape Ellipse(float cx, float cy, float rx, float ry);
// Segment from (x0, y0) to (x1, y1) with round ends, radius thick.
Shape Capsule(float x0, float y0, float x1, float y1, float radius);
// Convex or concave polygon, corners in order.
Shape Polygon(std::vector<float> xy);
// Ring around a circle: |distance to centre - radius| - halfWidth.
Shape Ring(float cx, float cy, float radius, float halfWidth);
// A star of `points` tips between outerRadius and innerRadius, turned by
// angle (radians).
Shape Star(float cx, float cy, float outerRadius, float innerRadius, int points, float angle);
Shape Union(Shape a, Shape b);
Shape Intersection(Shape a, Shape b);
Shape Subtraction(Shape a, Shape cut);
// The shape turned by angle (radians, clockwise on screen) about (px, py).
Shape Rotated(Shape shape, float px, float py, float angle);
// The shape mirrored about the vertical line x = axis.
Shape Mirrored(Shape shape, float axis);

class Canvas {
 public:
  Canvas(int width, int height);

  // Paints the shape over what is there ("over" compositing).
  void Fill(const Shape& shape, Color color);
  // Paints with a colour that depends on the pixel, for soft gradients.
  void Fill(const Shape& shape, const std::function<Color(float x, float y)>& colorAt);
  // Writes an 8-bit RGBA PNG, top row first. Fully transparent pixels take
  // the colour of their painted neighbours, so that linear filtering of the
  // texture shows no dark fringe.
  bool WritePng(const std::string& path) const;

  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_, height_;
  std::vector<float> premultiplied_;  // RGBA per pixel
};

}  // namespace qmzstickers
