// Skin mask: opaque white where a pixel's colour passes a fixed RGB rule,
// transparent black elsewhere.
#pragma once
#include <string>

#include "gpuimg/ZemGPUImgBaseFilter.h"

class ZemGPUImgSkinDetectFilter : public ZemGPUImgBaseFilter {
 public:
  ZemGPUImgSkinDetectFilter();

  void SetShaderParams(GLuint inputTexture, bool isRGBOrBGR) override;

  std::string filterFragmentShaderSource;
};
