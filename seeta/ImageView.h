// What the detector and the landmarker accept as an input image.
#pragma once
#include "seeta/SeetaFace.h"

namespace seeta {

// Whether the image can be analysed: bytes present, a positive size and 1
// (grey), 3 (BGR) or 4 (BGRA) channels.
inline bool IsUsableImage(const SeetaImageData& image) {
  return image.data != nullptr && image.width > 0 && image.height > 0 &&
         (image.channels == 1 || image.channels == 3 || image.channels == 4);
}

}  // namespace seeta
