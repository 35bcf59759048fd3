// One face of one detection, its rectangle, and the steadying of its points
// against the previous detection's.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "seeta/SeetaFace.h"

// Inside the tracker x, y is the top-left corner with y from the top row; the
// published copies count y from the bottom.
struct FaceRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;

  // Intersection over union with right and bottom edges inclusive.
  float IoU(const FaceRect& other) const;
};

struct FaceTrack {
  std::vector<float> landmarks68;          // 136 values, frame pixels once scaled
  std::vector<float> landmarks81;          // 162 values, frame pixels once scaled
  std::vector<SeetaPointF> rawPoints;      // landmarker points after smoothing, detection pixels
  std::vector<float> unscaledLandmarks68;  // landmarks68 just before scaling
  FaceRect unscaledRect;                   // rect just before scaling; the next detection matches it
  FaceRect rect;
  double pose[3] = {0.0, 0.0, 0.0};
  bool isNew = true;
  // The crop around this face's last mesh, detection pixels; side 0 when none.
  // The face's next detection marks from it: one network pass that follows
  // the face as it moves or turns.
  seeta::FaceCrop meshCrop;

  // Keeps the unscaled copies, then scales the point lists and the rectangle
  // to whole pixels; a factor of exactly 1 leaves the fractions in place.
  void ScaleBy(float factor);

  // Only a face the landmarker marked in this detection went through ScaleBy,
  // which is what fills the unscaled copy of its 68 points.
  bool WasMarked() const { return unscaledLandmarks68.size() == 2 * 68; }
};

// Owned tracks in the detector's order.
using FaceTrackList = std::vector<std::unique_ptr<FaceTrack>>;

// Points that moved at most 3 pixels keep the previous position, points that
// moved at most 5 go halfway, farther ones stay where they were found.
void SmoothLandmarks(const std::vector<SeetaPointF>& previous, std::vector<SeetaPointF>& current);
