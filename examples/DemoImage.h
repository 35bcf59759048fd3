// Helpers of the sample host: the frame rendered through the library with its
// result read back, and the names of the pictures written beside the output.
#pragma once
#include <string>

#include "examples/RgbImage.h"

// Renders input through the image road with the current settings and returns
// the result top row first; false when the frame did not render.
bool RenderThroughLibrary(const RgbImage& input, RgbImage* output);

// The file name put in the folder of path ("out/a.png", "b.png" gives
// "out/b.png").
std::string SiblingPath(const std::string& path, const std::string& name);

// The output path with suffix put before its ".png" ("out/a.png", "_faces"
// gives "out/a_faces.png").
std::string PathWithSuffix(const std::string& path, const std::string& suffix);
