/*
 * Installs a 3x3 kernel at construction and on every reset; the numerators sum to 16, so overall
 * brightness is kept.
 */
#include "gpuimg/ZemGPUImg3x3GaussFilter.h"

namespace {

const float kGaussKernel[ZemGPUImg3x3TemplateFilter::kWeightCount] = {
    1.f / 16.f, 2.f / 16.f, 1.f / 16.f,  //
    2.f / 16.f, 4.f / 16.f, 2.f / 16.f,  //
    1.f / 16.f, 2.f / 16.f, 1.f / 16.f,
};

}  // namespace

ZemGPUImg3x3GaussFilter::ZemGPUImg3x3GaussFilter() { SetKernel(kGaussKernel); }

void ZemGPUImg3x3GaussFilter::ResetKernel() { SetKernel(kGaussKernel); }
