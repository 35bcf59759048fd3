// The sample host's picture of the face-shape warp.
#pragma once
#include <string>

#include "examples/DemoImage.h"

// Writes "demo_face_shape.png" into the folder of besidePath: the photo at
// the default levels beside strong eye and chin levels. Leaves the levels
// and the sticker switch at their defaults.
void WriteFaceShapePicture(const RgbImage& photo, const std::string& besidePath);
