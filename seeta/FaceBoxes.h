// Face boxes out of the face network's two maps, and the merging of the boxes
// that several anchors (and passes) find for one face.
#pragma once
#include <cstddef>
#include <vector>

namespace seeta {

struct FaceCandidate {
  float score;  // 0 to 1
  float left, top, right, bottom;  // image pixels
  float eyes[4];  // x, y of the eye on the image's left, then of the other
};

// Where a network input sits on the image: image = (network - offset) / scale.
struct NetworkPlacement {
  float offsetX, offsetY;
  float scaleX, scaleY;
};

// One pass's faces: the score map holds a logit per cell of a grid of
// cellSize-pixel cells; the regression map 16 values per cell, the box centre
// relative to the cell's centre and the box size first, then keypoints
// relative to the cell's centre, the two eyes first (network pixels).
// Appends every cell scoring minScore or more, mapped to image pixels.
void DecodeFaces(const float* scores, const float* regressions, size_t gridHeight, size_t gridWidth,
                 float cellSize, float minScore, const NetworkPlacement& placement,
                 std::vector<FaceCandidate>* found);

// Area of intersection over area of union.
float Overlap(const FaceCandidate& a, const FaceCandidate& b);

// Strongest first: each box with the boxes that overlap it by more than
// minOverlap becomes their score-weighted mean (box and eyes), with the
// strongest score.
std::vector<FaceCandidate> MergeOverlapping(std::vector<FaceCandidate> boxes, float minOverlap);

}  // namespace seeta
