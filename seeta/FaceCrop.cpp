/*
 * Places a turned square around a face and converts between that square and the image. A crop
 * comes from a detection's box or from mesh vertices; FillCropInput samples the image through it,
 * and FromCrop takes points back. Both must be given the same crop, or the points land elsewhere
 * in the image.
 */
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
  // Coinciding eye points give no direction and count as upright. Image y grows downwards, so a
  // positive angle means that the second eye lies lower.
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
    // Turns the vertex into axes along (u) and across (v) the eye line, so a tilted face is
    // measured without its slack corners. At 90 degrees (10, 20) becomes u = 20, v = -10.
    const double u = c * mesh[k].x + s * mesh[k].y, v = -s * mesh[k].x + c * mesh[k].y;
    minU = std::min(minU, u);
    maxU = std::max(maxU, u);
    minV = std::min(minV, v);
    maxV = std::max(maxV, v);
  }
  // The middle of the extents, not the vertices' mean, turned back to image axes: u = 20, v = -10
  // returns to (10, 20).
  const double u = 0.5 * (minU + maxU), v = 0.5 * (minV + maxV);
  crop.centreX = c * u - s * v;
  crop.centreY = s * u + c * v;
  crop.side = kCropPerFaceSide * std::max(maxU - minU, maxV - minV);
  return crop;
}

SeetaPointF FromCrop(const FaceCrop& crop, double x, double y) {
  // Image pixels per input pixel: with a side of 384 the scale is 2, so an upright crop's x = 106
  // lies 20 pixels right of the centre.
  const double scale = crop.side / kCropSize, c = std::cos(crop.angle) * scale, s = std::sin(crop.angle) * scale;
  const double u = x - 0.5 * kCropSize, v = y - 0.5 * kCropSize;
  return {crop.centreX + c * u - s * v, crop.centreY + s * u + c * v};
}

void FillCropInput(const SeetaImageData& image, const FaceCrop& crop, float* input) {
  const int channels = image.channels;
  // Offsets of red, green and blue in a pixel: BGR(A), or grey for all three.
  const int red = channels == 1 ? 0 : 2, green = channels == 1 ? 0 : 1;
  const size_t stride = static_cast<size_t>(image.width) * channels;
  const float scale = static_cast<float>(crop.side / kCropSize);
  const float c = static_cast<float>(std::cos(crop.angle)) * scale, s = static_cast<float>(std::sin(crop.angle)) * scale;
  // Image pixel centres sit at whole numbers + 0.5.
  const float half = 0.5f * kCropSize - 0.5f;
  // Position of the first sample as a pixel index. An upright crop of side 192 centred at 96
  // starts at 96 - 0.5 - 95.5 = 0, exactly on the first pixel.
  const float originX = static_cast<float>(crop.centreX) - 0.5f - c * half + s * half;
  const float originY = static_cast<float>(crop.centreY) - 0.5f - s * half - c * half;
  const float maxX = static_cast<float>(image.width - 1), maxY = static_cast<float>(image.height - 1);
  constexpr float kToUnit = 1.0f / 255.0f;
  for (int row = 0; row < kCropSize; ++row) {
    // Each row starts afresh from the origin, so rounding from the column steps does not build up
    // down the crop.
    float x = originX - s * row, y = originY + c * row;
    for (int col = 0; col < kCropSize; ++col, x += c, y += s, input += 3) {
      // Clamping repeats the edge pixels and keeps the values non-negative, so the casts below
      // round down.
      const float cx = std::clamp(x, 0.0f, maxX), cy = std::clamp(y, 0.0f, maxY);
      const int x0 = static_cast<int>(cx), y0 = static_cast<int>(cy);
      // In the last column or row the neighbour is the pixel itself, which keeps the reads inside
      // the image.
      const int dx = x0 + 1 < image.width ? channels : 0;
      const size_t dy = y0 + 1 < image.height ? stride : 0;
      const float wx = cx - static_cast<float>(x0), wy = cy - static_cast<float>(y0);
      const unsigned char* p = image.data + y0 * stride + static_cast<size_t>(x0) * channels;
      auto sample = [&](int k) {
        const float upper = p[k] + wx * (p[k + dx] - p[k]);
        const float lower = p[k + dy] + wx * (p[k + dy + dx] - p[k + dy]);
        return (upper + wy * (lower - upper)) * kToUnit;
      };
      input[0] = sample(red);
      input[1] = sample(green);
      input[2] = sample(0);
    }
  }
}

}  // namespace seeta
