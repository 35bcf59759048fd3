// Writes packed RGB frames as a video file with FFmpeg's libraries: H.264
// where libavcodec has an encoder for it, else MPEG-4 Part 2. The container
// follows the file name's extension. The frames go to a hidden temporary file
// in the same folder, renamed to the output name only once the file is
// complete, so no partial file ever stands under that name.
#pragma once
#include <memory>
#include <string>

extern "C" {
#include <libavutil/rational.h>
}

class VideoWriter {
 public:
  VideoWriter();
  ~VideoWriter();  // removes the temporary file when Finish did not succeed
  VideoWriter(const VideoWriter&) = delete;
  VideoWriter& operator=(const VideoWriter&) = delete;

  // Creates the temporary file and the encoder for width x height frames at
  // frameRate frames per second; false with *error set when it cannot.
  bool Open(const std::string& path, int width, int height, AVRational frameRate, std::string* error);

  // Encodes one frame: width x height packed RGB, top row first.
  bool Write(const unsigned char* rgb, std::string* error);

  // Flushes the encoder, closes the file and gives it the output name.
  bool Finish(std::string* error);

  // The encoder in use ("libx264", "mpeg4", ...), once open.
  std::string EncoderName() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};
