// Image helpers of the sample host: PNG files in and out, and the frame
// rendered through the library with its result read back.
#pragma once
#include <string>
#include <vector>

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;  // packed RGB rows, top row first
};

bool ReadPng(const char* path, RgbImage* image);
bool WritePng(const char* path, const RgbImage& image);

// The library reads back the bottom row first; PNG wants the top row first.
void ReverseRows(RgbImage* image);

// Renders input through the image road with the current settings and returns
// the result top row first; false when the frame did not render.
bool RenderThroughLibrary(const RgbImage& input, RgbImage* output);

// The images side by side, left to right, on a black ground as tall as the
// tallest, separated by gap pixels.
RgbImage SideBySide(const std::vector<const RgbImage*>& images, int gap);

// The file name put in the folder of path ("out/a.png", "b.png" gives
// "out/b.png").
std::string SiblingPath(const std::string& path, const std::string& name);

// The output path with suffix put before its ".png" ("out/a.png", "_faces"
// gives "out/a_faces.png").
std::string PathWithSuffix(const std::string& path, const std::string& suffix);
