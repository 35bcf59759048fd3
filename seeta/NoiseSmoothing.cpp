#include "seeta/NoiseSmoothing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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
  // Every other row: noise is the same everywhere, and half the work.
  double total = 0.0;
  int rows = 0;
  for (int y = 1; y < h - 1; y += 2, ++rows) {
    const unsigned char* above = image.data + (y - 1) * stride;
    const unsigned char* row = above + stride;
    const unsigned char* below = row + stride;
    int64_t sum = 0;
    for (size_t i = c; i < stride - c; ++i) {
      // [1 -2 1; -2 4 -2; 1 -2 1]
      const int v = above[i - c] - 2 * above[i] + above[i + c] - 2 * (row[i - c] - 2 * row[i] + row[i + c]) +
                    below[i - c] - 2 * below[i] + below[i + c];
      sum += v < 0 ? -v : v;
    }
    total += static_cast<double>(sum);
  }
  const double samples = static_cast<double>(w - 2) * rows * c;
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
  for (int k = -radius; k <= radius; ++k) {
    sum += weights[k + radius] = static_cast<float>(std::exp(-0.5 * k * k / (sigma * sigma)));
  }
  for (float& weight : weights) weight /= sum;
  const size_t stride = static_cast<size_t>(w) * c;
  // Across each row, from a copy with its edge pixels repeated radius times.
  std::vector<float> across(stride * h);
  std::vector<float> padded((w + 2 * radius) * c);
  for (int y = 0; y < h; ++y) {
    const unsigned char* row = image.data + y * stride;
    for (int x = -radius; x < w + radius; ++x) {
      const int from = std::clamp(x, 0, w - 1);
      for (int ch = 0; ch < c; ++ch) padded[(x + radius) * c + ch] = row[from * c + ch];
    }
    float* dst = &across[y * stride];
    for (int k = 0; k <= 2 * radius; ++k) {
      const float* src = &padded[k * c];
      const float weight = weights[k];
      for (size_t i = 0; i < stride; ++i) dst[i] += weight * src[i];
    }
  }
  // Down each column, rows beyond the edges repeated.
  out->resize(stride * h);
  std::vector<float> column(stride);
  for (int y = 0; y < h; ++y) {
    std::fill(column.begin(), column.end(), 0.0f);
    for (int k = -radius; k <= radius; ++k) {
      const float* src = &across[std::clamp(y + k, 0, h - 1) * stride];
      const float weight = weights[k + radius];
      for (size_t i = 0; i < stride; ++i) column[i] += weight * src[i];
    }
    unsigned char* dst = out->data() + y * stride;
    for (size_t i = 0; i < stride; ++i) dst[i] = static_cast<unsigned char>(std::min(255.0f, column[i]) + 0.5f);
  }
}

}  // namespace seeta
