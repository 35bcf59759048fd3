// Convolution of the input with a Size x Size kernel of weights, alpha
// included, the shared part of the 3x3 and 5x5 kernel filter families.
// Results are not clamped by the shader; the 8-bit target clamps them.
#pragma once
#include <string>

#include "gpuimg/ZemGPUImgBaseFilter.h"

template <int Size>
class ZemGPUImgKernelFilter : public ZemGPUImgBaseFilter {
 public:
  static constexpr int kWeightCount = Size * Size;

  void SetShaderParams(GLuint inputTexture, bool isRGBOrBGR) override;

  std::string filterFragmentShaderSource;
  GLint templateArrayUniformLocation = -1;
  // Row by row: index Size * r + c for row r and column c.
  float templateArray[kWeightCount];
  GLint texelWidthOffsetUniformLocation = -1;
  GLint texelHeightOffsetUniformLocation = -1;

 protected:
  // rowStep (+1 or -1): texels in t from one kernel row to the next. The
  // kernel starts as the identity.
  explicit ZemGPUImgKernelFilter(int rowStep);

  void SetKernel(const float (&weights)[kWeightCount]);
  void SetIdentityKernel();
};
