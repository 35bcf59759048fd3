/*
 * Installs a 5x5 kernel at construction and on every reset. Its rows add up to 17, 66, 107, 66 and
 * 17, together 273, so the divisor keeps brightness; a changed weight needs a new divisor.
 */
#include "gpuimg/ZemGPUImg5x5GaussFilter.h"

namespace {

const float kGaussKernel[ZemGPUImg5x5TemplateFilter::kWeightCount] = {
    1.f / 273.f, 4.f / 273.f,  7.f / 273.f,  4.f / 273.f,  1.f / 273.f,  //
    4.f / 273.f, 16.f / 273.f, 26.f / 273.f, 16.f / 273.f, 4.f / 273.f,  //
    7.f / 273.f, 26.f / 273.f, 41.f / 273.f, 26.f / 273.f, 7.f / 273.f,  //
    4.f / 273.f, 16.f / 273.f, 26.f / 273.f, 16.f / 273.f, 4.f / 273.f,  //
    1.f / 273.f, 4.f / 273.f,  7.f / 273.f,  4.f / 273.f,  1.f / 273.f,
};

}  // namespace

ZemGPUImg5x5GaussFilter::ZemGPUImg5x5GaussFilter() { SetKernel(kGaussKernel); }

void ZemGPUImg5x5GaussFilter::ResetKernel() { SetKernel(kGaussKernel); }
