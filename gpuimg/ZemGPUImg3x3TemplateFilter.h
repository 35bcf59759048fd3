// The 3x3 kernel filter family: this class carries the identity kernel,
// its subclasses a box, a Gauss and a sharpen kernel. Kernel row 0 lies one texel up in t, row 2 one texel down.
#pragma once
#include "gpuimg/ZemGPUImgKernelFilter.h"

class ZemGPUImg3x3TemplateFilter : public ZemGPUImgKernelFilter<3> {
 public:
  ZemGPUImg3x3TemplateFilter();

  // Slot 4: writes the class's own kernel into templateArray.
  virtual void ResetKernel();
};
