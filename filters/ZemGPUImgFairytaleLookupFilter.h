// The ruddy pass of the skin-beauty chain: the lookup filter with the image
// "fairy_tale.png" of the shader-resource folder.
#pragma once
#include "filters/ZemGPUImgLookupBaseFilter.h"

class ZemGPUImgFairytaleLookupFilter : public ZemGPUImgLookupBaseFilter {
 public:
  ~ZemGPUImgFairytaleLookupFilter();
};
