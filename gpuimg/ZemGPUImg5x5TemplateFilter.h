// The 5x5 kernel filter family: this class carries the identity kernel,
// its subclasses a box, a Gauss and a sharpen kernel. Kernel row 0 lies two texels down in t, row 4 two texels up.
#pragma once
#include "gpuimg/ZemGPUImgKernelFilter.h"

class ZemGPUImg5x5TemplateFilter : public ZemGPUImgKernelFilter<5> {
 public:
  ZemGPUImg5x5TemplateFilter();

  // Slot 4: writes the class's own kernel into templateArray.
  virtual void ResetKernel();
};
