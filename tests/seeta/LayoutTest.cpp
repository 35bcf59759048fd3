#include "seeta/Landmarks81.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

namespace {

// dlib's 68 points on the astronaut's face (tests/data/faces/astronaut.png).
const SeetaPointF kAstronaut68[68] = {
    {134, 79},  {134, 87},  {135, 95},  {136, 104}, {138, 112}, {143, 120}, {149, 126},
    {157, 132}, {165, 134}, {174, 132}, {182, 128}, {190, 123}, {195, 116}, {198, 108},
    {200, 99},  {202, 91},  {203, 82},  {139, 70},  {144, 66},  {150, 65},  {156, 66},
    {162, 69},  {177, 70},  {183, 68},  {189, 68},  {195, 69},  {198, 74},  {169, 76},
    {169, 83},  {169, 89},  {169, 95},  {161, 98},  {164, 99},  {168, 101}, {172, 100},
    {176, 99},  {146, 76},  {150, 73},  {155, 74},  {159, 78},  {154, 78},  {150, 78},
    {178, 79},  {182, 75},  {187, 75},  {191, 78},  {187, 80},  {182, 80},  {150, 105},
    {157, 104}, {163, 104}, {168, 105}, {172, 105}, {178, 105}, {184, 106}, {178, 113},
    {172, 116}, {167, 117}, {162, 116}, {156, 112}, {153, 106}, {163, 107}, {168, 108},
    {172, 107}, {182, 106}, {172, 112}, {167, 113}, {163, 112}};

std::vector<SeetaPointF> Astronaut() { return {kAstronaut68, kAstronaut68 + 68}; }

// The same face turned upside down, as in a photo held the wrong way round.
std::vector<SeetaPointF> AstronautUpsideDown() {
  std::vector<SeetaPointF> turned;
  for (const SeetaPointF& p : kAstronaut68) turned.push_back({400.0 - p.x, 200.0 - p.y});
  return turned;
}

std::vector<SeetaPointF> Layout(const std::vector<SeetaPointF>& ibug) {
  std::vector<SeetaPointF> layout(81, SeetaPointF{std::nan(""), std::nan("")});
  seeta::Form81From68(ibug.data(), layout.data());
  return layout;
}

// The tracker's 68-point set, formed from the 81 layout points: per row the
// first point, a second point or -1 and the first point's weight, then the
// nose-bridge step.
struct Row68 {
  int first, second;
  float weight;
};
const Row68 kRows68[68] = {
    {65, -1, -1}, {66, -1, -1}, {67, -1, -1}, {68, -1, -1}, {69, -1, -1}, {70, -1, -1},
    {71, -1, -1}, {72, -1, -1}, {64, -1, -1}, {80, -1, -1}, {79, -1, -1}, {78, -1, -1},
    {77, -1, -1}, {76, -1, -1}, {75, -1, -1}, {74, -1, -1}, {73, -1, -1}, {18, -1, -1},
    {22, 23, 0.5f}, {20, 21, 0.5f}, {24, 25, 0.5f}, {19, -1, -1}, {26, -1, -1},
    {30, 31, 0.5f}, {28, 29, 0.5f}, {32, 33, 0.5f}, {27, -1, -1}, {36, 37, 0.5f},
    {37, 38, 0.5f}, {38, 39, 0.5f}, {34, -1, -1}, {40, -1, -1}, {42, -1, -1}, {35, -1, -1},
    {43, -1, -1}, {41, -1, -1}, {1, -1, -1},  {5, 3, 0.66f}, {3, 7, 0.33f}, {2, -1, -1},
    {8, 4, 0.66f}, {4, 6, 0.33f}, {10, -1, -1}, {14, 12, 0.66f}, {12, 16, 0.33f},
    {11, -1, -1}, {17, 13, 0.66f}, {13, 15, 0.33f}, {46, -1, -1}, {46, 50, 0.33f},
    {50, 48, 0.66f}, {48, -1, -1}, {48, 51, 0.33f}, {51, 47, 0.66f}, {47, -1, -1},
    {47, 59, 0.33f}, {59, 55, 0.66f}, {55, -1, -1}, {55, 58, 0.33f}, {58, 46, 0.66f},
    {46, -1, -1}, {52, -1, -1}, {49, -1, -1}, {53, -1, -1}, {47, -1, -1}, {57, -1, -1},
    {54, -1, -1}, {56, -1, -1}};

struct PointF {
  float x, y;
};

std::vector<PointF> Build68(const std::vector<SeetaPointF>& layout) {
  std::vector<PointF> out;
  for (const Row68& row : kRows68) {
    PointF p{static_cast<float>(layout[row.first].x), static_cast<float>(layout[row.first].y)};
    if (row.second != -1) {
      const PointF q{static_cast<float>(layout[row.second].x),
                     static_cast<float>(layout[row.second].y)};
      const float w = row.weight;
      p = {(1 - w) * q.x + w * p.x, (1 - w) * q.y + w * p.y};
    }
    out.push_back(p);
  }
  const PointF top = out[27], tip = out[30];
  out[28] = {static_cast<float>(0.6666 * top.x + 0.3333 * tip.x),
             static_cast<float>(0.6666 * top.y + 0.3333 * tip.y)};
  out[29] = {static_cast<float>(0.3333 * top.x + 0.6666 * tip.x),
             static_cast<float>(0.3333 * top.y + 0.6666 * tip.y)};
  return out;
}

double Distance(SeetaPointF a, SeetaPointF b) { return std::hypot(a.x - b.x, a.y - b.y); }

TEST(SeetaLayout81, EveryPointIsFormed) {
  for (const SeetaPointF& p : Layout(Astronaut())) {
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  }
}

// The 68 points the tracker derives give dlib's own back: to float precision
// where a row takes one point or undoes a lid blend, within a pixel where a
// lip point serves two rows; rows 28 and 29 (nose-bridge step) and 60 and 64
// (outer lip corners) are the tracker's own.
TEST(SeetaLayout81, TrackersSixtyEightPointsAreDlibsBack) {
  const int leastSquaresRows[] = {49, 50, 52, 53, 55, 56, 58, 59};
  for (const auto& ibug : {Astronaut(), AstronautUpsideDown()}) {
    const std::vector<PointF> back = Build68(Layout(ibug));
    for (int i = 0; i < 68; ++i) {
      if (i == 28 || i == 29 || i == 60 || i == 64) continue;
      const bool leastSquares =
          std::find(std::begin(leastSquaresRows), std::end(leastSquaresRows), i) !=
          std::end(leastSquaresRows);
      const double tolerance = leastSquares ? 1.0 : 1e-3;
      EXPECT_NEAR(back[i].x, ibug[i].x, tolerance) << "row " << i;
      EXPECT_NEAR(back[i].y, ibug[i].y, tolerance) << "row " << i;
    }
  }
}

// Points that no row of the 68-point set uses, as sums of weighted dlib points.
TEST(SeetaLayout81, PointsBeyondTheSixtyEightFollowTheirRules) {
  struct Term {
    int ibug;
    double weight;
  };
  struct Rule {
    int layout;
    std::vector<Term> terms;
  };
  const double sixth = 1.0 / 6.0;
  const Rule rules[] = {
      {62, {{0, 2.0}, {1, -1.0}}},   {60, {{0, 3.0}, {1, -2.0}}},
      {63, {{16, 2.0}, {15, -1.0}}}, {61, {{16, 3.0}, {15, -2.0}}},
      {36, {{27, 1.5}, {28, -0.5}}}, {37, {{27, 0.5}, {28, 0.5}}},
      {38, {{28, 0.5}, {29, 0.5}}},
      {39, {{29, 0.5}, {30, 0.5}}},  {44, {{31, 1.5}, {33, -0.5}}},
      {45, {{35, 1.5}, {33, -0.5}}},
      {0, {{36, sixth}, {37, sixth}, {38, sixth}, {39, sixth}, {40, sixth}, {41, sixth}}},
      {9, {{42, sixth}, {43, sixth}, {44, sixth}, {45, sixth}, {46, sixth}, {47, sixth}}},
  };
  const std::vector<SeetaPointF> ibug = Astronaut();
  const std::vector<SeetaPointF> layout = Layout(ibug);
  for (const Rule& rule : rules) {
    SeetaPointF expected{0.0, 0.0};
    for (const Term& term : rule.terms) {
      expected.x += term.weight * ibug[term.ibug].x;
      expected.y += term.weight * ibug[term.ibug].y;
    }
    EXPECT_NEAR(layout[rule.layout].x, expected.x, 1e-9) << "layout point " << rule.layout;
    EXPECT_NEAR(layout[rule.layout].y, expected.y, 1e-9) << "layout point " << rule.layout;
  }
}

// Upper and lower brow points lie 0.08 of the eye distance either side of
// the brow, across the eye line, the upper one on the forehead's side.
TEST(SeetaLayout81, BrowEdgesStraddleTheBrowTowardsTheForehead) {
  const int upperLower[6][2] = {{22, 23}, {20, 21}, {24, 25}, {30, 31}, {28, 29}, {32, 33}};
  for (const auto& ibug : {Astronaut(), AstronautUpsideDown()}) {
    const std::vector<SeetaPointF> layout = Layout(ibug);
    const SeetaPointF eye1 = layout[0], eye2 = layout[9], noseTip = ibug[30];
    const double eyeDistance = Distance(eye1, eye2);
    for (const auto& pair : upperLower) {
      const SeetaPointF upper = layout[pair[0]], lower = layout[pair[1]];
      EXPECT_NEAR(Distance(upper, lower), 0.16 * eyeDistance, 1e-9) << pair[0];
      const double across = (upper.x - lower.x) * (eye2.x - eye1.x) + (upper.y - lower.y) * (eye2.y - eye1.y);
      EXPECT_NEAR(across, 0.0, 1e-6) << pair[0];
      EXPECT_GT(Distance(upper, noseTip), Distance(lower, noseTip)) << pair[0];
    }
  }
}

}  // namespace
