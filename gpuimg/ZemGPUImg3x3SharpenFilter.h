// 3x3 convolution with the centre against its eight neighbours; the weights sum to 1.
#pragma once
#include "gpuimg/ZemGPUImg3x3TemplateFilter.h"

class ZemGPUImg3x3SharpenFilter : public ZemGPUImg3x3TemplateFilter {
 public:
  ZemGPUImg3x3SharpenFilter();

  void ResetKernel() override;
};
