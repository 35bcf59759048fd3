// Packed 8-bit RGB pictures of the sample hosts and their tools: PNG files in
// and out, row order and simple layouts. Nothing here uses the library.
#pragma once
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

// The images side by side, left to right, on a black ground as tall as the
// tallest, separated by gap pixels.
RgbImage SideBySide(const std::vector<const RgbImage*>& images, int gap);

// The images one above the other, top to bottom, on a black ground as wide as
// the widest, separated by gap pixels.
RgbImage Stacked(const std::vector<const RgbImage*>& images, int gap);
