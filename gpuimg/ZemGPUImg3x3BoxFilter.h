// 3x3 convolution with nine equal weights: the mean of the neighbourhood.
#pragma once
#include "gpuimg/ZemGPUImg3x3TemplateFilter.h"

class ZemGPUImg3x3BoxFilter : public ZemGPUImg3x3TemplateFilter {
 public:
  ZemGPUImg3x3BoxFilter();

  void ResetKernel() override;
};
