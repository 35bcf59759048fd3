// Writes a picture of a few frames of a video above the same frames of its
// beautified copy, for the README.
//
//   qmz_video_strip <input video> <beautified video> <strip.png> [frames [width]]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "examples/RgbImage.h"
#include "examples/VideoReader.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

// Frames number `count` evenly spread over the video, each scaled to width
// pixels across; false with *error set when the video cannot be read or is
// shorter than its container says.
bool PickFrames(const std::string& path, int count, int width, std::vector<RgbImage>* frames, std::string* error) {
  VideoReader probe;
  if (!probe.Open(path, error)) return false;
  const int height = (width * probe.Height() / probe.Width() + 1) / 2 * 2;
  const int64_t total = probe.FrameCountHint();
  VideoReader reader;
  if (total < count || !reader.Open(path, error, width, height)) {
    if (error->empty()) *error = path + " is too short or does not say its length";
    return false;
  }
  std::vector<unsigned char> rgb;
  for (int64_t index = 0; static_cast<int>(frames->size()) < count && reader.Next(&rgb, error); ++index) {
    // Frame k of the strip is the middle of the k-th of `count` equal parts.
    const int64_t wanted = (2 * static_cast<int64_t>(frames->size()) + 1) * total / (2 * count);
    if (index == wanted) frames->push_back(RgbImage{width, height, rgb});
  }
  if (static_cast<int>(frames->size()) == count) return true;
  if (error->empty()) *error = path + " ended early";
  return false;
}

RgbImage Row(const std::vector<RgbImage>& frames, int gap) {
  std::vector<const RgbImage*> pointers;
  for (const RgbImage& frame : frames) pointers.push_back(&frame);
  return SideBySide(pointers, gap);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 6) {
    std::fprintf(stderr, "usage: %s <input video> <beautified video> <strip.png> [frames [width]]\n", argv[0]);
    return 2;
  }
  const int count = argc > 4 ? std::atoi(argv[4]) : 4;
  const int width = argc > 5 ? std::atoi(argv[5]) : 480;
  if (count < 1 || count > 16 || width < 16 || width > 4096) {
    std::fprintf(stderr, "qmz_video_strip: 1 to 16 frames, 16 to 4096 pixels wide\n");
    return 2;
  }
  av_log_set_level(AV_LOG_QUIET);
  std::vector<RgbImage> before, after;
  std::string error;
  if (!PickFrames(argv[1], count, width, &before, &error) || !PickFrames(argv[2], count, width, &after, &error)) {
    std::fprintf(stderr, "qmz_video_strip: %s\n", error.c_str());
    return 1;
  }
  const RgbImage top = Row(before, 8), bottom = Row(after, 8);
  if (!WritePng(argv[3], Stacked({&top, &bottom}, 8))) {
    std::fprintf(stderr, "qmz_video_strip: cannot write %s\n", argv[3]);
    return 1;
  }
  std::printf("qmz_video_strip: %d frames of %s above the same of %s in %s\n", count, argv[1], argv[2], argv[3]);
  return 0;
}
