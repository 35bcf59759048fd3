// The landmarker's view of an input image as dlib's grey image. Included
// only by the source that holds dlib.
#pragma once
#include <dlib/array2d.h>

#include "seeta/ImageView.h"
#include "seeta/SeetaFace.h"

namespace seeta {

// Grey copy of a usable image. Colour becomes the plain mean of blue, green
// and red, as dlib converts colour to grey: the shape model works on grey.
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
