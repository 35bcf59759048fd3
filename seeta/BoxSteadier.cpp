/*
 * Damps box jitter by comparing each new box with those remembered from the last call. Steady
 * stores its own output, not the raw detections, so slow drift adds up against a held box until
 * the overlap falls below the hold level.
 */
#include "seeta/BoxSteadier.h"

#include <algorithm>
#include <cmath>

namespace seeta {
namespace {

int Midway(int from, int to) { return static_cast<int>(std::lround((from + to) / 2.0)); }

SeetaRect MidwayBox(const SeetaRect& from, const SeetaRect& to) {
  return {Midway(from.x, to.x), Midway(from.y, to.y), Midway(from.width, to.width),
          Midway(from.height, to.height)};
}

}  // namespace

// Two 100 x 100 boxes 5 pixels apart share 9500 of 10500, about 0.90, and are held; 10 pixels
// apart they share 9000 of 11000, about 0.82, and are blended.
double BoxOverlap(const SeetaRect& a, const SeetaRect& b) {
  const long iw = std::max(0, std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x));
  const long ih = std::max(0, std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y));
  const long intersection = iw * ih;
  const long areaSum = static_cast<long>(a.width) * a.height + static_cast<long>(b.width) * b.height;
  const long unionArea = areaSum - intersection;
  return unionArea > 0 ? static_cast<double>(intersection) / unionArea : 0.0;
}

void BoxSteadier::Steady(int imageWidth, int imageHeight, std::vector<SeetaFaceInfo>& faces) {
  if (imageWidth != imageWidth_ || imageHeight != imageHeight_) previous_.clear();
  for (SeetaFaceInfo& face : faces) {
    const SeetaRect* closest = nullptr;
    double best = 0.0;
    for (const SeetaRect& before : previous_) {
      const double overlap = BoxOverlap(face.pos, before);
      if (overlap > best) {
        best = overlap;
        closest = &before;
      }
    }
    if (best >= kHoldOverlap) {
      face.pos = *closest;
    } else if (best >= kBlendOverlap) {
      face.pos = MidwayBox(*closest, face.pos);
    }
  }
  // Cleared only after the loop, because closest points into this vector.
  previous_.clear();
  for (const SeetaFaceInfo& face : faces) previous_.push_back(face.pos);
  imageWidth_ = imageWidth;
  imageHeight_ = imageHeight;
}

void BoxSteadier::Reset() {
  previous_.clear();
  imageWidth_ = 0;
  imageHeight_ = 0;
}

}  // namespace seeta
