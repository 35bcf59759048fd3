// The face photographs of tests/data/faces as images the face library takes.
#pragma once
#include <string>
#include <vector>

#include "seeta/SeetaFace.h"

namespace facephotos {

// Packed 8-bit pixels, top row first: BGR, BGRA or grey.
struct Photo {
  int width = 0;
  int height = 0;
  int channels = 3;
  std::vector<unsigned char> bytes;

  // The view detect and mark take; valid while the photo lives unchanged.
  SeetaImageData View() const;
};

// Full path of a photo of tests/data/faces.
std::string PhotoPath(const std::string& name);

// Loads a photo as BGR; an empty photo when it cannot be read.
Photo LoadBgr(const std::string& name);

// Nearest-neighbour resize of the whole photo, as the tracker reduces frames.
Photo Resize(const Photo& photo, int width, int height);

// Smaller copy, each pixel the mean of the source pixels it covers, as a
// camera sees a face further away.
Photo Shrink(const Photo& photo, int width, int height);

// A canvas of width x height filled with mid grey with the photo's top-left
// corner at (left, top); parts outside the canvas are cut. A crop from (x, y)
// is Place(photo, width, height, -x, -y).
Photo Place(const Photo& photo, int width, int height, int left, int top);

// The photo turned by degrees (clockwise on screen) about its centre, which
// lands on the centre of a mid-grey canvas of width x height; bilinear.
Photo Turn(const Photo& photo, double degrees, int width, int height);

// Where Turn takes a point of the photo (pixel centres at whole numbers).
SeetaPointF TurnPoint(const Photo& photo, double degrees, int width, int height, SeetaPointF p);

// The BGR photo as grey (mean of the three channels) or as BGRA (alpha 255).
Photo WithChannels(const Photo& bgr, int channels);

}  // namespace facephotos
