// The detector's and landmarker's shared view of an input image as dlib's
// grey image. Included only by the two sources that hold dlib.
#pragma once
#include <dlib/array2d.h>

#include "seeta/SeetaFace.h"

namespace seeta {

// Whether the image can be analysed: bytes present, a positive size and 1
// (grey), 3 (BGR) or 4 (BGRA) channels.
inline bool IsUsableImage(const SeetaImageData& image) {
  return image.data != nullptr && image.width > 0 && image.height > 0 &&
         (image.channels == 1 || image.channels == 3 || image.channels == 4);
}

// Grey copy of a usable image. Colour becomes the plain mean of blue, green
// and red, as dlib converts colour to grey: both models work on grey alone.
inline void ToGray(const SeetaImageData& image, dlib::array2d<unsigned char>& gray) {
  gray.set_size(image.height, image.width);
  const unsigned char* src = image.data;
  for (int row = 0; row < image.height; ++row) {
    unsigned char* dst = &gray[row][0];
    for (int col = 0; col < image.width; ++col, src += image.channels) {
      dst[col] = image.channels == 1
                     ? src[0]
                     : static_cast<unsigned char>((unsigned{src[0]} + src[1] + src[2]) / 3);
    }
  }
}

}  // namespace seeta
