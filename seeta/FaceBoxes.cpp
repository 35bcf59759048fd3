/*
 * Turns the network's raw maps into scored boxes in image pixels and folds overlapping ones
 * together. DecodeFaces appends to the caller's vector and undoes each pass's own offset and
 * scale, so boxes from passes of different scales can be gathered there before MergeOverlapping
 * compares them.
 */
#include "seeta/FaceBoxes.h"

#include <algorithm>
#include <cmath>

namespace seeta {
namespace {

constexpr size_t kRegressionValues = 16;

// Inverse of the sigmoid: the threshold is converted once, and rejected cells need no exponential.
// 0.6 becomes about 0.405; the infinities keep thresholds of 0 and 1 out of the logarithm.
float Logit(float p) {
  if (p <= 0.0f) return -INFINITY;
  if (p >= 1.0f) return INFINITY;
  return std::log(p / (1.0f - p));
}

}  // namespace

void DecodeFaces(const float* scores, const float* regressions, size_t gridHeight, size_t gridWidth,
                 float cellSize, float minScore, const NetworkPlacement& placement,
                 std::vector<FaceCandidate>* found) {
  const float minLogit = Logit(minScore);
  for (size_t y = 0; y < gridHeight; ++y) {
    for (size_t x = 0; x < gridWidth; ++x) {
      const size_t cell = y * gridWidth + x;
      // Written as a negation so that a NaN score is dropped too.
      if (!(scores[cell] >= minLogit)) continue;
      const float* r = regressions + cell * kRegressionValues;
      // With 16-pixel cells, x = 3 and r[0] = 2 the centre is 56 + 2 = 58; an offset of 10 and a
      // scale of 0.8 take it to image x = 60.
      const float centreX = (static_cast<float>(x) + 0.5f) * cellSize + r[0];
      const float centreY = (static_cast<float>(y) + 0.5f) * cellSize + r[1];
      const float halfWidth = 0.5f * r[2], halfHeight = 0.5f * r[3];
      if (!(halfWidth > 0.0f && halfHeight > 0.0f)) continue;
      auto toX = [&](float v) { return (v - placement.offsetX) / placement.scaleX; };
      auto toY = [&](float v) { return (v - placement.offsetY) / placement.scaleY; };
      const float anchorX = (static_cast<float>(x) + 0.5f) * cellSize, anchorY = (static_cast<float>(y) + 0.5f) * cellSize;
      found->push_back({1.0f / (1.0f + std::exp(-scores[cell])), toX(centreX - halfWidth), toY(centreY - halfHeight),
                        toX(centreX + halfWidth), toY(centreY + halfHeight),
                        {toX(anchorX + r[4]), toY(anchorY + r[5]), toX(anchorX + r[6]), toY(anchorY + r[7])}});
    }
  }
}

float Overlap(const FaceCandidate& a, const FaceCandidate& b) {
  const float iw = std::max(0.0f, std::min(a.right, b.right) - std::max(a.left, b.left));
  const float ih = std::max(0.0f, std::min(a.bottom, b.bottom) - std::max(a.top, b.top));
  const float intersection = iw * ih;
  const float areaSum = (a.right - a.left) * (a.bottom - a.top) + (b.right - b.left) * (b.bottom - b.top);
  const float unionArea = areaSum - intersection;
  return unionArea > 0.0f ? intersection / unionArea : 0.0f;
}

std::vector<FaceCandidate> MergeOverlapping(std::vector<FaceCandidate> boxes, float minOverlap) {
  // The grouping below relies on this order: the first box not yet taken is its group's strongest.
  // Equal scores keep their input order.
  std::stable_sort(boxes.begin(), boxes.end(),
                   [](const FaceCandidate& a, const FaceCandidate& b) { return a.score > b.score; });
  std::vector<FaceCandidate> merged;
  std::vector<bool> taken(boxes.size(), false);
  for (size_t i = 0; i < boxes.size(); ++i) {
    if (taken[i]) continue;
    float weight = 0.0f, left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f, eyes[4] = {};
    for (size_t j = i; j < boxes.size(); ++j) {
      // Boxes are compared with the group's strongest box, not with the growing mean, so a chain
      // of partial overlaps cannot pull in a distant face.
      if (taken[j] || (j != i && Overlap(boxes[i], boxes[j]) <= minOverlap)) continue;
      taken[j] = true;
      const FaceCandidate& b = boxes[j];
      weight += b.score;
      left += b.score * b.left;
      top += b.score * b.top;
      right += b.score * b.right;
      bottom += b.score * b.bottom;
      for (int k = 0; k < 4; ++k) eyes[k] += b.score * b.eyes[k];
    }
    // Lefts of 100 and 110 with scores 0.9 and 0.6 give (90 + 66) / 1.5 = 104, and the score stays
    // 0.9.
    merged.push_back({boxes[i].score, left / weight, top / weight, right / weight, bottom / weight,
                      {eyes[0] / weight, eyes[1] / weight, eyes[2] / weight, eyes[3] / weight}});
  }
  return merged;
}

}  // namespace seeta
