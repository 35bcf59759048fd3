// Video-stable mode of the face detector: boxes of a still face jitter by a
// pixel or two from frame to frame, and more as camera noise changes the
// network's input; holding or averaging a box that overlaps the previous
// detection's box keeps them steady.
#pragma once
#include <vector>

#include "seeta/SeetaFace.h"

namespace seeta {

class BoxSteadier {
 public:
  // At or above this overlap with a previous box, the previous box is kept.
  static constexpr double kHoldOverlap = 0.85;
  // At or above this overlap (and below the hold level), the box moves halfway.
  static constexpr double kBlendOverlap = 0.6;

  // Steadies each face box against the boxes of the previous call on an image
  // of the same size, then remembers the results for the next call.
  void Steady(int imageWidth, int imageHeight, std::vector<SeetaFaceInfo>& faces);
  // Forgets the previous boxes.
  void Reset();

 private:
  std::vector<SeetaRect> previous_;
  int imageWidth_ = 0;
  int imageHeight_ = 0;
};

// Area of the intersection over the area of the union of two boxes.
double BoxOverlap(const SeetaRect& a, const SeetaRect& b);

}  // namespace seeta
