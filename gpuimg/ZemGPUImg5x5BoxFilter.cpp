/*
 * Installs twenty-five weights of 0.04 at construction and on every reset; 25 x 0.04 = 1, so a
 * flat area comes out unchanged.
 */
#include "gpuimg/ZemGPUImg5x5BoxFilter.h"

namespace {

const float kBoxKernel[ZemGPUImg5x5TemplateFilter::kWeightCount] = {
    0.04f, 0.04f, 0.04f, 0.04f, 0.04f,  //
    0.04f, 0.04f, 0.04f, 0.04f, 0.04f,  //
    0.04f, 0.04f, 0.04f, 0.04f, 0.04f,  //
    0.04f, 0.04f, 0.04f, 0.04f, 0.04f,  //
    0.04f, 0.04f, 0.04f, 0.04f, 0.04f,
};

}  // namespace

ZemGPUImg5x5BoxFilter::ZemGPUImg5x5BoxFilter() { SetKernel(kBoxKernel); }

void ZemGPUImg5x5BoxFilter::ResetKernel() { SetKernel(kBoxKernel); }
