/*
 * Installs a 3x3 kernel at construction and on reset; a flat 0.5 gives 4.5 - 4 = 0.5, while
 * differences grow.
 */
#include "gpuimg/ZemGPUImg3x3SharpenFilter.h"

namespace {

const float kSharpenKernel[ZemGPUImg3x3TemplateFilter::kWeightCount] = {
    -1.f, -1.f, -1.f,  //
    -1.f, 9.f,  -1.f,  //
    -1.f, -1.f, -1.f,
};

}  // namespace

ZemGPUImg3x3SharpenFilter::ZemGPUImg3x3SharpenFilter() { SetKernel(kSharpenKernel); }

void ZemGPUImg3x3SharpenFilter::ResetKernel() { SetKernel(kSharpenKernel); }
