// Colour filter "cool": every channel through a curve of its own, then a
// shared second curve, stretched, with 54.9 % of the unfiltered colour mixed
// back in.
#pragma once
#include "filters/ZemGPUImgToneCurveFilter.h"

class ZemGPUImgCoolFilter : public ZemGPUImgToneCurveFilter {
 public:
  ZemGPUImgCoolFilter();
  const char* StageShader() const override;
};
