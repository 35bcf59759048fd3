#include "facetrack/LandmarkSets.h"

const int g_landmark81Order[81] = {
    60, 62, 65, 66, 67, 68, 69, 70, 71,  //
    72, 64, 80, 79, 78, 77, 76, 75, 74,  //
    73, 63, 61, 18, 22, 20, 24, 19, 25,  //
    21, 23, 26, 30, 28, 32, 27, 33, 29,  //
    31, 1,  5,  3,  7,  2,  8,  4,  6,   //
    10, 14, 12, 16, 11, 17, 13, 15, 36,  //
    37, 38, 39, 40, 42, 35, 43, 41, 46,  //
    50, 48, 51, 47, 59, 55, 58, 52, 49,  //
    53, 57, 54, 56, 44, 45, 0,  9,  34,
};

const int g_landmark68FirstIndex[68] = {
    65, 66, 67, 68, 69, 70, 71, 72, 64, 80, 79, 78, 77, 76, 75, 74, 73,  // jaw
    18, 22, 20, 24, 19,                                                  // first brow
    26, 30, 28, 32, 27,                                                  // second brow
    36, 37, 38, 34,                                                      // nose bridge
    40, 42, 35, 43, 41,                                                  // lower nose
    1,  5,  3,  2,  8,  4,                                               // first eye
    10, 14, 12, 11, 17, 13,                                              // second eye
    46, 46, 50, 48, 48, 51, 47, 47, 59, 55, 55, 58,                      // outer lip
    46, 52, 49, 53, 47, 57, 54, 56,                                      // inner lip
};

const int g_landmark68SecondIndex[68] = {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // jaw
    -1, 23, 21, 25, -1,                                                  // first brow
    -1, 31, 29, 33, -1,                                                  // second brow
    37, 38, 39, -1,                                                      // nose bridge
    -1, -1, -1, -1, -1,                                                  // lower nose
    -1, 3,  7,  -1, 4,  6,                                               // first eye
    -1, 12, 16, -1, 13, 15,                                              // second eye
    -1, 50, 48, -1, 51, 47, -1, 59, 55, -1, 58, 46,                      // outer lip
    -1, -1, -1, -1, -1, -1, -1, -1,                                      // inner lip
};

const float g_landmark68Weight[68] = {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,            // jaw
    -1, 0.5f, 0.5f, 0.5f, -1,                                                      // first brow
    -1, 0.5f, 0.5f, 0.5f, -1,                                                      // second brow
    0.5f, 0.5f, 0.5f, -1,                                                          // nose bridge
    -1, -1, -1, -1, -1,                                                            // lower nose
    -1, 0.66f, 0.33f, -1, 0.66f, 0.33f,                                            // first eye
    -1, 0.66f, 0.33f, -1, 0.66f, 0.33f,                                            // second eye
    -1, 0.33f, 0.66f, -1, 0.33f, 0.66f, -1, 0.33f, 0.66f, -1, 0.33f, 0.66f,        // outer lip
    -1, -1, -1, -1, -1, -1, -1, -1,                                                // inner lip
};

namespace {

struct PointF {
  float x;
  float y;
};

PointF ToSingle(const SeetaPointF& p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }

// The (1 - w) term is formed first, then w x P, then their sum.
PointF Blend(PointF first, PointF second, float weight) {
  if (weight > 0.0f) {
    const float keep = 1.0f - weight;
    const float qx = keep * second.x, qy = keep * second.y;
    const float px = weight * first.x, py = weight * first.y;
    return {qx + px, qy + py};
  }
  return {(second.x + first.x) * 0.5f, (second.y + first.y) * 0.5f};
}

// The two middle bridge points are placed again between its top and the nose
// tip, with the weights 0.6666 and 0.3333 (which add up to 0.9999).
void PlaceNoseBridge(std::vector<float>* out) {
  std::vector<float>& p = *out;
  const double topX = p[2 * 27], topY = p[2 * 27 + 1];
  const double tipX = p[2 * 30], tipY = p[2 * 30 + 1];
  p[2 * 28] = static_cast<float>(0.6666 * topX + 0.3333 * tipX);
  p[2 * 28 + 1] = static_cast<float>(0.6666 * topY + 0.3333 * tipY);
  p[2 * 29] = static_cast<float>(0.3333 * topX + 0.6666 * tipX);
  p[2 * 29 + 1] = static_cast<float>(0.3333 * topY + 0.6666 * tipY);
}

}  // namespace

void Reorder81Points(const std::vector<SeetaPointF>& raw, std::vector<float>* out) {
  out->clear();
  out->reserve(2 * 81);
  for (int index : g_landmark81Order) {
    out->push_back(static_cast<float>(raw[index].x));
    out->push_back(static_cast<float>(raw[index].y));
  }
}

void Build68PointsFrom81(const std::vector<SeetaPointF>& raw, std::vector<float>* out) {
  out->clear();
  out->reserve(2 * 68);
  for (int i = 0; i < 68; ++i) {
    PointF p = ToSingle(raw[g_landmark68FirstIndex[i]]);
    if (g_landmark68SecondIndex[i] != -1)
      p = Blend(p, ToSingle(raw[g_landmark68SecondIndex[i]]), g_landmark68Weight[i]);
    out->push_back(p.x);
    out->push_back(p.y);
  }
  PlaceNoseBridge(out);
}
