// The sample host's contact sheet of the colour filters.
#pragma once
#include <string>

#include "examples/DemoImage.h"

// Renders the photo with no colour filter and then through each of the six,
// halves each result and writes them left to right (none, cool, healthy,
// emerald, nostalgia, crayon, evergreen) as "demo_colour_filters.png" beside
// outputPath, without stickers. Selects no colour filter again and shows
// stickers again afterwards.
bool WriteColourFilterSheet(const RgbImage& photo, const std::string& outputPath);
