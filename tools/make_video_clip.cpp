// Makes a short video clip from a photo, so that the video sample and its
// tests need nothing downloaded: the photo, held in front of a blurred copy
// of itself, drifts, zooms and turns by up to 20 degrees, and every frame gets
// sensor-like noise (a floor plus a part growing with brightness).
//
//   make_video_clip <photo.png> <output video> <width> <height> <frames> <fps>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "examples/RgbImage.h"
#include "examples/VideoWriter.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kMaxTurnDegrees = 20.0f;

// splitmix64: small, fast and the same on every platform, so the clip is
// the same on every build.
struct NoiseSource {
  uint64_t state;
  uint64_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Near-Gaussian, mean 0 and deviation 1: four uniform 16-bit parts summed.
  float Gaussian() {
    const uint64_t bits = Next();
    float sum = 0.0f;
    for (int part = 0; part < 4; ++part) sum += static_cast<float>((bits >> (16 * part)) & 0xFFFF) / 65535.0f;
    return (sum - 2.0f) * 1.7320508f;
  }
};

float Channel(const RgbImage& image, int x, int y, int c) {
  x = std::clamp(x, 0, image.width - 1);
  y = std::clamp(y, 0, image.height - 1);
  return image.pixels[(static_cast<size_t>(y) * image.width + x) * 3 + c];
}

// Bilinear sample at (u, v) in pixel units, pixel centres at half-integers.
void SampleBilinear(const RgbImage& image, float u, float v, float out[3]) {
  const float fx = u - 0.5f, fy = v - 0.5f;
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  const float ax = fx - x0, ay = fy - y0;
  for (int c = 0; c < 3; ++c) {
    const float top = Channel(image, x0, y0, c) * (1 - ax) + Channel(image, x0 + 1, y0, c) * ax;
    const float bottom = Channel(image, x0, y0 + 1, c) * (1 - ax) + Channel(image, x0 + 1, y0 + 1, c) * ax;
    out[c] = top * (1 - ay) + bottom * ay;
  }
}

RgbImage Resized(const RgbImage& image, int width, int height) {
  RgbImage out;
  out.width = width, out.height = height;
  out.pixels.resize(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      float rgb[3];
      SampleBilinear(image, (x + 0.5f) * image.width / width, (y + 0.5f) * image.height / height, rgb);
      for (int c = 0; c < 3; ++c) out.pixels[(static_cast<size_t>(y) * width + x) * 3 + c] = static_cast<uint8_t>(rgb[c]);
    }
  return out;
}

// One pass of a running box average along rows (step 3) or columns (step
// 3 x width), edges repeated.
void BoxBlurLines(RgbImage* image, int radius, bool alongRows) {
  const int length = alongRows ? image->width : image->height;
  const int lines = alongRows ? image->height : image->width;
  const size_t step = alongRows ? 3 : static_cast<size_t>(image->width) * 3;
  std::vector<float> line(length);
  for (int l = 0; l < lines; ++l)
    for (int c = 0; c < 3; ++c) {
      uint8_t* first = &image->pixels[(alongRows ? static_cast<size_t>(l) * image->width * 3 : l * 3) + c];
      for (int i = 0; i < length; ++i) line[i] = first[i * step];
      float sum = 0.0f;
      for (int i = -radius; i <= radius; ++i) sum += line[std::clamp(i, 0, length - 1)];
      for (int i = 0; i < length; ++i) {
        first[i * step] = static_cast<uint8_t>(sum / (2 * radius + 1));
        sum += line[std::min(i + radius + 1, length - 1)] - line[std::max(i - radius, 0)];
      }
    }
}

// The photo covering the frame, blurred to a soft backdrop and darkened.
RgbImage Backdrop(const RgbImage& photo, int width, int height) {
  const float cover = std::max(static_cast<float>(width) / photo.width, static_cast<float>(height) / photo.height);
  RgbImage scaled = Resized(photo, static_cast<int>(photo.width * cover) + 1, static_cast<int>(photo.height * cover) + 1);
  RgbImage backdrop;
  backdrop.width = width, backdrop.height = height;
  backdrop.pixels.resize(static_cast<size_t>(width) * height * 3);
  const int left = (scaled.width - width) / 2, top = (scaled.height - height) / 2;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c)
        backdrop.pixels[(static_cast<size_t>(y) * width + x) * 3 + c] =
            static_cast<uint8_t>(Channel(scaled, x + left, y + top, c) * 0.5f);
  for (int pass = 0; pass < 3; ++pass) {
    BoxBlurLines(&backdrop, std::max(1, width / 60), true);
    BoxBlurLines(&backdrop, std::max(1, width / 60), false);
  }
  return backdrop;
}

// Where the photo stands at time t (0 to 1 over the clip): centre, size and
// turn, each a smooth loop that ends where it began.
struct Pose {
  float centreX, centreY, scale, radians;
};

Pose PoseAt(float t, int width, int height, const RgbImage& photo) {
  const float loop = 2 * kPi * t;
  Pose pose;
  pose.centreX = width * (0.5f + 0.12f * std::sin(loop + 1.0f));
  pose.centreY = height * (0.5f + 0.05f * std::sin(2 * loop));
  pose.scale = 0.78f * height / photo.height * (1.0f + 0.15f * std::sin(loop + 2.5f));
  pose.radians = kMaxTurnDegrees * kPi / 180 * std::sin(loop);
  return pose;
}

// Light the sensor adds: a floor of 1.5 levels and shot noise that grows
// with the square root of the level.
uint8_t WithNoise(float level, NoiseSource* noise) {
  const float deviation = std::sqrt(2.25f + 0.03f * level);
  return static_cast<uint8_t>(std::clamp(level + deviation * noise->Gaussian() + 0.5f, 0.0f, 255.0f));
}

void DrawFrame(const RgbImage& photo, const RgbImage& backdrop, const Pose& pose, uint64_t seed, RgbImage* frame) {
  const float cosA = std::cos(pose.radians), sinA = std::sin(pose.radians);
  NoiseSource noise{seed};
  for (int y = 0; y < frame->height; ++y)
    for (int x = 0; x < frame->width; ++x) {
      // Back from the frame to the photo: undo the move, the turn, the zoom.
      const float dx = x + 0.5f - pose.centreX, dy = y + 0.5f - pose.centreY;
      const float u = (cosA * dx + sinA * dy) / pose.scale + photo.width / 2.0f;
      const float v = (-sinA * dx + cosA * dy) / pose.scale + photo.height / 2.0f;
      // Edge coverage in frame pixels, for a smooth border.
      const float inside = std::min(std::min(u, photo.width - u), std::min(v, photo.height - v)) * pose.scale;
      const float coverage = std::clamp(inside + 0.5f, 0.0f, 1.0f);
      float rgb[3] = {0, 0, 0};
      if (coverage > 0) SampleBilinear(photo, u, v, rgb);
      uint8_t* out = &frame->pixels[(static_cast<size_t>(y) * frame->width + x) * 3];
      const uint8_t* back = &backdrop.pixels[(static_cast<size_t>(y) * frame->width + x) * 3];
      for (int c = 0; c < 3; ++c) out[c] = WithNoise(rgb[c] * coverage + back[c] * (1 - coverage), &noise);
    }
}

int ParsePositive(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return *end == '\0' && value > 0 && value <= 16384 ? static_cast<int>(value) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: %s <photo.png> <output video> <width> <height> <frames> <fps>\n", argv[0]);
    return 2;
  }
  const int width = ParsePositive(argv[3]), height = ParsePositive(argv[4]);
  const int frames = ParsePositive(argv[5]), fps = ParsePositive(argv[6]);
  RgbImage photo;
  if (!width || !height || !frames || !fps || !ReadPng(argv[1], &photo)) {
    std::fprintf(stderr, "make_video_clip: bad arguments or unreadable photo %s\n", argv[1]);
    return 1;
  }
  av_log_set_level(AV_LOG_ERROR);
  VideoWriter writer;
  std::string error;
  if (!writer.Open(argv[2], width, height, AVRational{fps, 1}, &error)) {
    std::fprintf(stderr, "make_video_clip: %s\n", error.c_str());
    return 1;
  }
  const RgbImage backdrop = Backdrop(photo, width, height);
  RgbImage frame = backdrop;
  for (int i = 0; i < frames; ++i) {
    DrawFrame(photo, backdrop, PoseAt(static_cast<float>(i) / frames, width, height, photo), 1000003ull * (i + 1), &frame);
    if (!writer.Write(frame.pixels.data(), &error)) {
      std::fprintf(stderr, "make_video_clip: %s\n", error.c_str());
      return 1;
    }
  }
  if (!writer.Finish(&error)) {
    std::fprintf(stderr, "make_video_clip: %s\n", error.c_str());
    return 1;
  }
  std::printf("make_video_clip: %s, %d x %d, %d frames at %d fps (%s)\n", argv[2], width, height, frames, fps,
              writer.EncoderName().c_str());
  return 0;
}
