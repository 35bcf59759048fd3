// 5x5 convolution with a centre of -23 against a ring of 2s and 4s; the weights sum to 1.
#pragma once
#include "gpuimg/ZemGPUImg5x5TemplateFilter.h"

class ZemGPUImg5x5SharpenFilter : public ZemGPUImg5x5TemplateFilter {
 public:
  ZemGPUImg5x5SharpenFilter();

  void ResetKernel() override;
};
