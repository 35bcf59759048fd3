// Colour filter "emerald": per-channel input curves, saturation raised
// everywhere and blue hues reworked, then two master curves on every channel.
#pragma once
#include "filters/ZemGPUImgToneCurveFilter.h"

class ZemGPUImgEmeraldFilter : public ZemGPUImgToneCurveFilter {
 public:
  ZemGPUImgEmeraldFilter();
};
