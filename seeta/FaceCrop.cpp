#include "seeta/FaceCrop.h"

#include <algorithm>
#include <cmath>

namespace seeta {
namespace {

constexpr int kLeftEyeOuterCorner = 33;
constexpr int kRightEyeOuterCorner = 263;
constexpr int kVertices = 468;

}  // namespace

FaceCrop CropAroundBox(const SeetaFaceInfo& face) {
  FaceCrop crop;
  crop.centreX = face.pos.x + 0.5 * face.pos.width;
  crop.centreY = face.pos.y + 0.5 * face.pos.height;
  crop.side = kCropPerFaceSide * std::max(face.pos.width, face.pos.height);
  const double dx = face.eyes[1].x - face.eyes[0].x, dy = face.eyes[1].y - face.eyes[0].y;
  crop.angle = dx == 0.0 && dy == 0.0 ? 0.0 : std::atan2(dy, dx);
  return crop;
}

FaceCrop CropAroundMesh(const SeetaPointF* mesh) {
  const SeetaPointF a = mesh[kLeftEyeOuterCorner], b = mesh[kRightEyeOuterCorner];
  FaceCrop crop;
  crop.angle = std::atan2(b.y - a.y, b.x - a.x);
  const double c = std::cos(crop.angle), s = std::sin(crop.angle);
  double minU = INFINITY, maxU = -INFINITY, minV = INFINITY, maxV = -INFINITY;
  for (int k = 0; k < kVertices; ++k) {
    const double u = c * mesh[k].x + s * mesh[k].y, v = -s * mesh[k].x + c * mesh[k].y;
    minU = std::min(minU, u);
    maxU = std::max(maxU, u);
    minV = std::min(minV, v);
    maxV = std::max(maxV, v);
  }
  const double u = 0.5 * (minU + maxU), v = 0.5 * (minV + maxV);
  crop.centreX = c * u - s * v;
  crop.centreY = s * u + c * v;
  crop.side = kCropPerFaceSide * std::max(maxU - minU, maxV - minV);
  return crop;
}

SeetaPointF FromCrop(const FaceCrop& crop, double x, double y) {
  const double scale = crop.side / kCropSize, c = std::cos(crop.angle) * scale, s = std::sin(crop.angle) * scale;
  const double u = x - 0.5 * kCropSize, v = y - 0.5 * kCropSize;
  return {crop.centreX + c * u - s * v, crop.centreY + s * u + c * v};
}

void FillCropInput(const SeetaImageData& image, const FaceCrop& crop, float* input) {
  const int channels = image.channels;
  const int red = channels == 1 ? 0 : 2, green = channels == 1 ? 0 : 1;
  const int order[3] = {red, green, 0};
  const size_t stride = static_cast<size_t>(image.width) * channels;
  const double scale = crop.side / kCropSize, c = std::cos(crop.angle) * scale, s = std::sin(crop.angle) * scale;
  // Image pixel centres sit at whole numbers + 0.5.
  const double originX = crop.centreX - 0.5 - c * (0.5 * kCropSize - 0.5) + s * (0.5 * kCropSize - 0.5);
  const double originY = crop.centreY - 0.5 - s * (0.5 * kCropSize - 0.5) - c * (0.5 * kCropSize - 0.5);
  const double maxX = image.width - 1, maxY = image.height - 1;
  for (int row = 0; row < kCropSize; ++row) {
    for (int col = 0; col < kCropSize; ++col, input += 3) {
      const double x = std::clamp(originX + c * col - s * row, 0.0, maxX);
      const double y = std::clamp(originY + s * col + c * row, 0.0, maxY);
      const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
      const int x1 = std::min(x0 + 1, image.width - 1), y1 = std::min(y0 + 1, image.height - 1);
      const float wx = static_cast<float>(x - x0), wy = static_cast<float>(y - y0);
      const unsigned char* top = image.data + y0 * stride;
      const unsigned char* bottom = image.data + y1 * stride;
      const size_t left = static_cast<size_t>(x0) * channels, right = static_cast<size_t>(x1) * channels;
      for (int k = 0; k < 3; ++k) {
        const int ch = order[k];
        const float upper = top[left + ch] + wx * (top[right + ch] - top[left + ch]);
        const float lower = bottom[left + ch] + wx * (bottom[right + ch] - bottom[left + ch]);
        input[k] = (upper + wy * (lower - upper)) * (1.0f / 255.0f);
      }
    }
  }
}

}  // namespace seeta
