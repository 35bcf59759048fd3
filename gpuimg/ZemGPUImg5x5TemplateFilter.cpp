/*
 * Gives the 5x5 family a rising t per kernel row and an identity reset.
 */
#include "gpuimg/ZemGPUImg5x5TemplateFilter.h"

namespace {

constexpr int kRowStep = 1;

}  // namespace

ZemGPUImg5x5TemplateFilter::ZemGPUImg5x5TemplateFilter() : ZemGPUImgKernelFilter<5>(kRowStep) {}

void ZemGPUImg5x5TemplateFilter::ResetKernel() { SetIdentityKernel(); }
