// A made-up 68-point face for the face-shape tests: a jaw arc, two eye
// outlines, brows, nose and lips around a centre, in frame pixels with y
// counted from the bottom, as published faces are.
#pragma once
#include <cmath>
#include <vector>

#include "filters/ZemGPUImgFaceSurgery.h"

namespace testgl {

// size is the jaw's width; the eyes sit a little above the centre.
inline std::vector<float> SyntheticFace68(float centreX, float centreY, float size) {
  const float pi = 3.14159265f;
  std::vector<float> p;
  auto add = [&p](float x, float y) { p.push_back(x), p.push_back(y); };
  for (int k = 0; k <= 16; ++k) {  // jaw, left to right through the chin
    const float angle = pi + pi * static_cast<float>(k) / 16.0f;
    add(centreX + 0.5f * size * std::cos(angle), centreY + 0.6f * size * std::sin(angle));
  }
  for (int k = 0; k < 10; ++k)  // brows
    add(centreX + size * (-0.35f + 0.07f * static_cast<float>(k) + (k >= 5 ? 0.07f : 0.0f)), centreY + 0.3f * size);
  for (int k = 0; k < 9; ++k) add(centreX, centreY + 0.2f * size - 0.05f * size * static_cast<float>(k));  // nose
  for (float side : {-1.0f, 1.0f})  // eyes: corner, two upper, corner, two lower
    for (int k = 0; k < 6; ++k) {
      const float angle = pi - pi * static_cast<float>(k) / 3.0f;
      add(centreX + side * 0.22f * size + 0.09f * size * std::cos(angle),
          centreY + 0.15f * size + 0.04f * size * std::sin(angle));
    }
  for (int k = 0; k < 20; ++k) {  // lips, outer then inner
    const float angle = 2.0f * pi * static_cast<float>(k % 12) / 12.0f, scale = k < 12 ? 1.0f : 0.6f;
    add(centreX + 0.2f * size * scale * std::cos(angle), centreY - 0.3f * size + 0.06f * size * scale * std::sin(angle));
  }
  return p;
}

// A warp set up for a face as stage B sets it: the eye centres of points
// 36-41 and 42-47, 1.8 times the second eye's radius, the jaw measured.
inline void ShapeWarpForFace(ZemGPUImgFaceSurgery& warp, const std::vector<float>& face, float scaleRatio,
                             float thinChinFactor) {
  warp.scaleRatio = scaleRatio;
  warp.thinChinFactor = thinChinFactor;
  float r = 0.0f;
  ZemGPUImgFaceSurgery::MeasureLandmarkRange(face, 36, 41, &r, &warp.leftEyeCenterPosition[0],
                                             &warp.leftEyeCenterPosition[1]);
  ZemGPUImgFaceSurgery::MeasureLandmarkRange(face, 42, 47, &r, &warp.rightEyeCenterPosition[0],
                                             &warp.rightEyeCenterPosition[1]);
  warp.radius = 1.8f * r;
  warp.MeasureJaw(face);
}

}  // namespace testgl
