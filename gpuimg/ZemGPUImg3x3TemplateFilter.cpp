/*
 * Gives the 3x3 family a falling t per kernel row and an identity reset.
 */
#include "gpuimg/ZemGPUImg3x3TemplateFilter.h"

namespace {

constexpr int kRowStep = -1;

}  // namespace

ZemGPUImg3x3TemplateFilter::ZemGPUImg3x3TemplateFilter() : ZemGPUImgKernelFilter<3>(kRowStep) {}

void ZemGPUImg3x3TemplateFilter::ResetKernel() { SetIdentityKernel(); }
