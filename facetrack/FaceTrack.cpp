/*
 * Does the arithmetic of following a face: box overlap pairs it with an earlier detection, its
 * points are steadied in detection pixels, and scaling comes last.
 */
#include "facetrack/FaceTrack.h"

#include <algorithm>

float FaceRect::IoU(const FaceRect& other) const {
  const int32_t iw = std::min(x + width - 1, other.x + other.width - 1) - std::max(x, other.x) + 1;
  const int32_t ih = std::min(y + height - 1, other.y + other.height - 1) - std::max(y, other.y) + 1;
  // Clamped per axis, since two negative gaps would multiply to a positive area. Two 10 x 10 boxes
  // 5 apart in x share 50 of 150 pixels, about 0.33.
  const int32_t intersection = std::max(iw, 0) * std::max(ih, 0);
  const int32_t united = width * height + other.width * other.height - intersection;
  return static_cast<float>(intersection) / static_cast<float>(united);
}

namespace {

// Whole pixels: multiplied in single precision, truncated toward zero.
void ScaleToWholePixels(std::vector<float>& values, float factor) {
  for (float& v : values) v = static_cast<float>(static_cast<int>(v * factor));
}

int32_t ScaleToWholePixels(int32_t value, float factor) {
  return static_cast<int32_t>(static_cast<float>(value) * factor);
}

}  // namespace

void FaceTrack::ScaleBy(float factor) {
  // Taken before the early return, so a factor of 1 fills them too; WasMarked and the next
  // matching depend on that.
  unscaledLandmarks68 = landmarks68;
  unscaledRect = rect;
  if (factor == 1.0f) return;
  ScaleToWholePixels(landmarks81, factor);
  ScaleToWholePixels(landmarks68, factor);
  rect.x = ScaleToWholePixels(rect.x, factor);
  rect.y = ScaleToWholePixels(rect.y, factor);
  rect.width = ScaleToWholePixels(rect.width, factor);
  rect.height = ScaleToWholePixels(rect.height, factor);
}

void SmoothLandmarks(const std::vector<SeetaPointF>& previous, std::vector<SeetaPointF>& current) {
  const size_t count = std::min(previous.size(), current.size());
  for (size_t i = 0; i < count; ++i) {
    const double dy = previous[i].y - current[i].y;
    const double dx = previous[i].x - current[i].x;
    const float d2 = static_cast<float>(dy * dy + dx * dx);
    // The tracker passes points already smoothed as previous, so slow drift adds up until it
    // exceeds 3 pixels. A move from (10, 10) to (13, 14) gives 25 and lands on (11.5, 12).
    if (d2 <= 9.0f) {
      current[i] = previous[i];
    } else if (d2 <= 25.0f) {
      current[i].x = (current[i].x + previous[i].x) * 0.5;
      current[i].y = (current[i].y + previous[i].y) * 0.5;
    }
  }
}
