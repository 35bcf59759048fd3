// Colour filter "evergreen": saturation raised everywhere and most in the
// greens, then a master curve on every channel and curves of their own on
// red and blue.
#pragma once
#include "filters/ZemGPUImgToneCurveFilter.h"

class ZemGPUImgEvergreenFilter : public ZemGPUImgToneCurveFilter {
 public:
  ZemGPUImgEvergreenFilter();
};
