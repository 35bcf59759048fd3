// Reads the frames of a video file's first video stream with FFmpeg's
// libraries, as packed RGB top row first. Other streams (audio, subtitles)
// are ignored.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/rational.h>
}

class VideoReader {
 public:
  VideoReader();
  ~VideoReader();
  VideoReader(const VideoReader&) = delete;
  VideoReader& operator=(const VideoReader&) = delete;

  // Opens path and its decoder; false with *error set when the file is
  // missing or holds no video that libavcodec can decode. Frames come out
  // scaled to width x height when both are given, else at the stream's size.
  bool Open(const std::string& path, std::string* error, int width = 0, int height = 0);

  int Width() const;
  int Height() const;
  AVRational FrameRate() const;    // the stream's average rate; 30 when it states none
  int64_t FrameCountHint() const;  // from the container (may be off by a frame), 0 when unknown
  bool HasAudio() const;

  // The next frame into *rgb; false at the end, or on a read or decoding
  // error, which *error then tells (it is left empty at the end).
  bool Next(std::vector<unsigned char>* rgb, std::string* error);

 private:
  struct State;
  std::unique_ptr<State> state_;
};
