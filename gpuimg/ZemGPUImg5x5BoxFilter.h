// 5x5 convolution with twenty-five equal weights: the mean of the neighbourhood.
#pragma once
#include "gpuimg/ZemGPUImg5x5TemplateFilter.h"

class ZemGPUImg5x5BoxFilter : public ZemGPUImg5x5TemplateFilter {
 public:
  ZemGPUImg5x5BoxFilter();

  void ResetKernel() override;
};
