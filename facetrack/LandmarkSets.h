// The two published landmark sets, derived from the landmarker's 81 points:
// the same points in output order, and the common 68-point face layout.
#pragma once
#include <vector>

#include "seeta/SeetaFace.h"

// Landmarker point placed at each of the 81 output positions.
extern const int g_landmark81Order[81];
// Per 68-point index: the landmarker point it comes from, a second point or
// -1, and the weight of the first (-1 where there is no second point).
extern const int g_landmark68FirstIndex[68];
extern const int g_landmark68SecondIndex[68];
extern const float g_landmark68Weight[68];

// Empties out, then appends x, y of the 81 points in output order.
void Reorder81Points(const std::vector<SeetaPointF>& raw, std::vector<float>* out);

// Empties out, then appends x, y of the 68 points.
void Build68PointsFrom81(const std::vector<SeetaPointF>& raw, std::vector<float>* out);
