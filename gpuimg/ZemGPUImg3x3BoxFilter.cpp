/*
 * Installs nine weights of 1/9 at construction and on every reset; they sum to 1, so flat areas
 * keep their brightness.
 */
#include "gpuimg/ZemGPUImg3x3BoxFilter.h"

namespace {

const float kBoxKernel[ZemGPUImg3x3TemplateFilter::kWeightCount] = {
    1.f / 9.f, 1.f / 9.f, 1.f / 9.f,  //
    1.f / 9.f, 1.f / 9.f, 1.f / 9.f,  //
    1.f / 9.f, 1.f / 9.f, 1.f / 9.f,
};

}  // namespace

ZemGPUImg3x3BoxFilter::ZemGPUImg3x3BoxFilter() { SetKernel(kBoxKernel); }

void ZemGPUImg3x3BoxFilter::ResetKernel() { SetKernel(kBoxKernel); }
