// Colour temperature and tint: the tint shifts the third colour-difference
// component, the temperature blends towards a warm overlay (above 5000 K) or
// away from it (below).
#pragma once
#include <string>

#include "gpuimg/ZemGPUImgBaseFilter.h"

class ZemGPUImgWhiteBalanceFilter : public ZemGPUImgBaseFilter {
 public:
  ZemGPUImgWhiteBalanceFilter();

  void SetShaderParams(GLuint inputTexture, bool isRGBOrBGR) override;

  // The blend factor the shader receives for a temperature in kelvin.
  static float TemperatureUniform(float kelvin);

  std::string filterFragmentShaderSource;
  GLint temperatureUniformLocation = -1;
  GLint tintUniformLocation = -1;
  // Kelvin; 5000 leaves the colours as they are. Read at every SetShaderParams.
  float temperature;
  // 0 leaves the colours as they are. Read at every SetShaderParams.
  float tint;
};
