// 5x5 convolution with a Gaussian blur, weights in 273ths.
#pragma once
#include "gpuimg/ZemGPUImg5x5TemplateFilter.h"

class ZemGPUImg5x5GaussFilter : public ZemGPUImg5x5TemplateFilter {
 public:
  ZemGPUImg5x5GaussFilter();

  void ResetKernel() override;
};
