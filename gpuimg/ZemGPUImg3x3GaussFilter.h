// 3x3 convolution with a small Gaussian blur: 1 2 1 / 2 4 2 / 1 2 1 over 16.
#pragma once
#include "gpuimg/ZemGPUImg3x3TemplateFilter.h"

class ZemGPUImg3x3GaussFilter : public ZemGPUImg3x3TemplateFilter {
 public:
  ZemGPUImg3x3GaussFilter();

  void ResetKernel() override;
};
