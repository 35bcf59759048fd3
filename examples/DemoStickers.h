// Picture of the stickers alone: the photo with the default package and,
// beside it, with the party package.
#pragma once
#include <string>

#include "examples/DemoImage.h"

// Writes "demo_stickers.png" into the folder of outputPath; false when a
// frame did not render or the file could not be written.
bool WriteStickerPicture(const RgbImage& photo, const std::string& outputPath);
