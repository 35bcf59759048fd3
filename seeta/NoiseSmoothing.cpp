#include "seeta/NoiseSmoothing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace seeta {
namespace {

// Clean photos reduced to detection size measure 3 to 8 (texture and the
// nearest-neighbour reduction count as noise): they stay unblurred.
constexpr double kCleanNoise = 9.0;
// Noise of sigma 16 measures about 17 and needs a blur of sigma 1 (0.6 and
// 0.8 lost faces of a noisy group photo).
constexpr double kNoisePerSigma = 8.0;
constexpr double kMaxSigma = 1.5;

}  // namespace

double EstimateNoise(const SeetaImageData& image) {
  const int w = image.width, h = image.height, c = image.channels;
  if (w < 3 || h < 3) return 0.0;
  const size_t stride = static_cast<size_t>(w) * c;
  double total = 0.0;
  for (int y = 1; y < h - 1; ++y) {
    const unsigned char* above = image.data + (y - 1) * stride;
    const unsigned char* row = above + stride;
    const unsigned char* below = row + stride;
    for (size_t i = c; i < stride - c; ++i) {
      // [1 -2 1; -2 4 -2; 1 -2 1]
      const int v = above[i - c] - 2 * above[i] + above[i + c] - 2 * (row[i - c] - 2 * row[i] + row[i + c]) +
                    below[i - c] - 2 * below[i] + below[i + c];
      total += std::abs(v);
    }
  }
  const double samples = static_cast<double>(w - 2) * (h - 2) * c;
  return std::sqrt(M_PI / 2.0) * total / (6.0 * samples);
}

double SmoothingFor(double noise) {
  if (!(noise > kCleanNoise)) return 0.0;
  return std::min(kMaxSigma, (noise - kCleanNoise) / kNoisePerSigma);
}

void GaussianBlur(const SeetaImageData& image, double sigma, std::vector<unsigned char>* out) {
  const int w = image.width, h = image.height, c = image.channels;
  const int radius = std::max(1, static_cast<int>(std::ceil(3.0 * sigma)));
  std::vector<float> weights(2 * radius + 1);
  float sum = 0.0f;
  for (int k = -radius; k <= radius; ++k) sum += weights[k + radius] = static_cast<float>(std::exp(-0.5 * k * k / (sigma * sigma)));
  for (float& weight : weights) weight /= sum;
  const size_t count = static_cast<size_t>(w) * h * c;
  std::vector<float> across(count);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int ch = 0; ch < c; ++ch) {
        float v = 0.0f;
        for (int k = -radius; k <= radius; ++k) {
          const int sx = std::clamp(x + k, 0, w - 1);
          v += weights[k + radius] * image.data[(static_cast<size_t>(y) * w + sx) * c + ch];
        }
        across[(static_cast<size_t>(y) * w + x) * c + ch] = v;
      }
  out->resize(count);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int ch = 0; ch < c; ++ch) {
        float v = 0.0f;
        for (int k = -radius; k <= radius; ++k) {
          const int sy = std::clamp(y + k, 0, h - 1);
          v += weights[k + radius] * across[(static_cast<size_t>(sy) * w + x) * c + ch];
        }
        (*out)[(static_cast<size_t>(y) * w + x) * c + ch] = static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 255.0f)));
      }
}

}  // namespace seeta
