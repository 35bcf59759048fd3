/*
 * Installs a 5x5 kernel at construction and on reset. The ring adds up to 4 x 2 + 4 x 4 = 24
 * against -23.
 */
#include "gpuimg/ZemGPUImg5x5SharpenFilter.h"

namespace {

const float kSharpenKernel[ZemGPUImg5x5TemplateFilter::kWeightCount] = {
    0.f, 0.f, 2.f,   0.f, 0.f,  //
    0.f, 4.f, 0.f,   4.f, 0.f,  //
    2.f, 0.f, -23.f, 0.f, 2.f,  //
    0.f, 4.f, 0.f,   4.f, 0.f,  //
    0.f, 0.f, 2.f,   0.f, 0.f,
};

}  // namespace

ZemGPUImg5x5SharpenFilter::ZemGPUImg5x5SharpenFilter() { SetKernel(kSharpenKernel); }

void ZemGPUImg5x5SharpenFilter::ResetKernel() { SetKernel(kSharpenKernel); }
