#include "facetrack/FaceDetection.h"

// No detector yet: every frame reports no faces.
void DispatchFaceDetection(ZemImgUtil::Mat* frame, float scale) {
  (void)frame;
  (void)scale;
}

void CollectFaceDetection() {}
