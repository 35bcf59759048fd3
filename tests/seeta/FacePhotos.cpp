/*
 * Loads test photographs into packed byte buffers and derives altered copies: resized, averaged
 * down, pasted on a canvas, turned or with other channels. The functions that make an image fill a
 * new Photo of width * height * channels bytes and leave their source alone, so they can be
 * chained. LoadBgr usually starts such a chain, and WithChannels relies on its three-byte pixels.
 * Turn and TurnPoint share one rotation and must change together, or expected points no longer
 * match the turned image.
 */
#include "tests/seeta/FacePhotos.h"

#include <algorithm>
#include <cmath>

#include "gpuimg/PngLoader.h"
#include "gpuimg/ZemImgUtil.h"

namespace facephotos {

SeetaImageData Photo::View() const {
  // The const_cast hands out the photo's own buffer, not a copy, so a write through the view would
  // change the photo.
  return {width, height, channels, const_cast<unsigned char*>(bytes.data())};
}

std::string PhotoPath(const std::string& name) { return std::string(QMZ_FACE_PHOTOS) + name; }

Photo LoadBgr(const std::string& name) {
  ZemImgUtil::Mat rgb;
  LoadPngToMat(&rgb, PhotoPath(name));
  Photo photo;
  // Grey files end here too: the result is 0 x 0 with no bytes, not an error.
  if (rgb.data == nullptr || (rgb.channels != 3 && rgb.channels != 4)) return photo;
  photo.width = rgb.cols;
  photo.height = rgb.rows;
  photo.bytes.resize(static_cast<size_t>(photo.width) * photo.height * 3);
  if (rgb.channels == 4) {
    ZemImgUtil::RgbaToRgb(rgb.data, photo.bytes.data(), photo.width, photo.height);
  } else {
    std::copy(rgb.data, rgb.data + photo.bytes.size(), photo.bytes.begin());
  }
  // Both branches leave RGB, so red and blue swap places once for either.
  for (size_t i = 0; i < photo.bytes.size(); i += 3) std::swap(photo.bytes[i], photo.bytes[i + 2]);
  return photo;
}

Photo Resize(const Photo& photo, int width, int height) {
  Photo out{width, height, photo.channels, {}};
  out.bytes.resize(static_cast<size_t>(width) * height * photo.channels);
  ZemImgUtil::ResizeNearest(photo.bytes.data(), out.bytes.data(), photo.width, photo.height, width,
                            height, photo.channels);
  return out;
}

Photo Shrink(const Photo& photo, int width, int height) {
  Photo out{width, height, photo.channels, {}};
  out.bytes.resize(static_cast<size_t>(width) * height * photo.channels);
  for (int row = 0; row < height; ++row) {
    const int top = row * photo.height / height;
    // Integer bounds make neighbouring blocks meet without gaps: 5 rows to 2 gives rows 0-1 and
    // 2-4. The max keeps at least one row when enlarging, so count is never zero.
    const int bottom = std::max(top + 1, (row + 1) * photo.height / height);
    for (int col = 0; col < width; ++col) {
      const int left = col * photo.width / width;
      const int right = std::max(left + 1, (col + 1) * photo.width / width);
      for (int c = 0; c < photo.channels; ++c) {
        unsigned sum = 0;
        for (int y = top; y < bottom; ++y) {
          for (int x = left; x < right; ++x) {
            sum += photo.bytes[(static_cast<size_t>(y) * photo.width + x) * photo.channels + c];
          }
        }
        const unsigned count = static_cast<unsigned>((bottom - top) * (right - left));
        // Adding half the count rounds to nearest: a sum of 7 over 4 pixels gives 2, not 1.
        out.bytes[(static_cast<size_t>(row) * width + col) * photo.channels + c] =
            static_cast<unsigned char>((sum + count / 2) / count);
      }
    }
  }
  return out;
}

Photo Place(const Photo& photo, int width, int height, int left, int top) {
  Photo out{width, height, photo.channels, {}};
  out.bytes.assign(static_cast<size_t>(width) * height * photo.channels, 128);
  // The bounds keep just the overlap, so a negative left skips photo columns: at -3, canvas column
  // 0 reads photo column 3. Without overlap the canvas stays grey.
  for (int row = std::max(0, top); row < std::min(height, top + photo.height); ++row) {
    for (int col = std::max(0, left); col < std::min(width, left + photo.width); ++col) {
      const unsigned char* src =
          &photo.bytes[(static_cast<size_t>(row - top) * photo.width + (col - left)) * photo.channels];
      std::copy(src, src + photo.channels,
                &out.bytes[(static_cast<size_t>(row) * width + col) * photo.channels]);
    }
  }
  return out;
}

SeetaPointF TurnPoint(const Photo& photo, double degrees, int width, int height, SeetaPointF p) {
  const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
  const double x = p.x - 0.5 * (photo.width - 1), y = p.y - 0.5 * (photo.height - 1);
  // With 3 x 3 images and 90 degrees, (2, 1) goes to (1, 2): right turns to bottom, as y grows
  // downwards.
  return {0.5 * (width - 1) + c * x - s * y, 0.5 * (height - 1) + s * x + c * y};
}

Photo Turn(const Photo& photo, double degrees, int width, int height) {
  Photo out{width, height, photo.channels, std::vector<unsigned char>(static_cast<size_t>(width) * height * photo.channels, 128)};
  // Each canvas pixel samples the photo at the point that turns onto it.
  const double a = -degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col) {
      const double x = col - 0.5 * (width - 1), y = row - 0.5 * (height - 1);
      const double u = 0.5 * (photo.width - 1) + c * x - s * y, v = 0.5 * (photo.height - 1) + s * x + c * y;
      // Pixels skipped here keep the grey fill; past this test u and v are not negative, so the
      // casts below round down.
      if (u < 0 || v < 0 || u > photo.width - 1 || v > photo.height - 1) continue;
      const int u0 = static_cast<int>(u), v0 = static_cast<int>(v);
      // On the last column or row the neighbour would lie outside; the clamp repeats the edge
      // pixel, whose weight is then 0.
      const int u1 = std::min(u0 + 1, photo.width - 1), v1 = std::min(v0 + 1, photo.height - 1);
      const double wu = u - u0, wv = v - v0;
      for (int k = 0; k < photo.channels; ++k) {
        auto at = [&](int px, int py) { return photo.bytes[(static_cast<size_t>(py) * photo.width + px) * photo.channels + k]; };
        const double top = at(u0, v0) + wu * (at(u1, v0) - at(u0, v0));
        const double bottom = at(u0, v1) + wu * (at(u1, v1) - at(u0, v1));
        out.bytes[(static_cast<size_t>(row) * width + col) * photo.channels + k] =
            static_cast<unsigned char>(std::lround(top + wv * (bottom - top)));
      }
    }
  }
  return out;
}

// Pass 1 or 4 channels: any value but 1 takes the branch that writes four bytes per pixel.
Photo WithChannels(const Photo& bgr, int channels) {
  Photo out{bgr.width, bgr.height, channels, {}};
  const size_t pixels = static_cast<size_t>(bgr.width) * bgr.height;
  out.bytes.resize(pixels * channels);
  for (size_t i = 0; i < pixels; ++i) {
    const unsigned char* src = &bgr.bytes[i * 3];
    unsigned char* dst = &out.bytes[i * channels];
    if (channels == 1) {
      dst[0] = static_cast<unsigned char>((src[0] + src[1] + src[2]) / 3);
    } else {
      std::copy(src, src + 3, dst);
      dst[3] = 255;
    }
  }
  return out;
}

}  // namespace facephotos
