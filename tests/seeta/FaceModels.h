// The face models the build makes in the demo root, for the tests.
#pragma once
#include <string>

#include "seeta/SeetaFace.h"

namespace facephotos {

inline std::string DetectorModelPath() {
  return std::string(QMZ_DEMO_ROOT) + "com.qmz.facedet.model.dnn.bin";
}

inline std::string LandmarkerModelPath() {
  return std::string(QMZ_DEMO_ROOT) + "com.qmz.landmark.model.68-81-97.bin";
}

}  // namespace facephotos
