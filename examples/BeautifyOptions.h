// The command line of the video sample host: every setting a host has, with
// the library's own defaults.
#pragma once
#include <cstdio>
#include <string>

struct BeautifyOptions {
  std::string input, output;
  std::string root;  // the folder with the face models, ResForShader and StickerPapers
  int skin = 100, whitening = 40, ruddy = 80, bigEye = 50, thinChin = 40;
  std::string filter = "filter_none";  // the library's id of the colour filter
  std::string sticker = "stpaper900224";  // a package in StickerPapers, or "none"
  int mode = 0;                            // optimisation mode: when faces are detected
  bool stats = false, verbose = false, help = false;
};

// Reads argv into *options, which starts with its defaults and root set to
// defaultRoot; false with *error set on a bad command line.
bool ParseBeautifyOptions(int argc, char** argv, const std::string& defaultRoot, BeautifyOptions* options,
                          std::string* error);

void PrintBeautifyHelp(std::FILE* out, const char* program, const std::string& defaultRoot);
