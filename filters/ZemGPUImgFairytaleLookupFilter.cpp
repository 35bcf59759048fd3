/*
 * Releases the pass's GL objects, lookup texture included, on destruction.
 */
#include "filters/ZemGPUImgFairytaleLookupFilter.h"

ZemGPUImgFairytaleLookupFilter::~ZemGPUImgFairytaleLookupFilter() {
  ZemGPUImgLookupBaseFilter::ReleaseGLResources();
}
