#include "seeta/Landmarks81.h"

#include <cmath>

namespace seeta {
namespace {

SeetaPointF Add(SeetaPointF a, SeetaPointF b) { return {a.x + b.x, a.y + b.y}; }
SeetaPointF Sub(SeetaPointF a, SeetaPointF b) { return {a.x - b.x, a.y - b.y}; }
SeetaPointF Mul(SeetaPointF a, double k) { return {a.x * k, a.y * k}; }
double Dot(SeetaPointF a, SeetaPointF b) { return a.x * b.x + a.y * b.y; }

SeetaPointF Mean(const SeetaPointF* d, int first, int last) {
  SeetaPointF sum{0.0, 0.0};
  for (int k = first; k <= last; ++k) sum = Add(sum, d[k]);
  return Mul(sum, 1.0 / (last - first + 1));
}

// The layout's 68-point set places a lid point at w x P + (1 - w) x mid, P
// being a layout point and mid the lid's middle; this inverts that.
SeetaPointF UnblendFromMiddle(SeetaPointF target, SeetaPointF middle, double middleWeight) {
  return Mul(Sub(target, Mul(middle, middleWeight)), 1.0 / (1.0 - middleWeight));
}

// Least-squares solution for a lip point that two rows of the 68-point set
// use: row a gives 0.67 P + 0.33 A = da, row b gives 0.66 P + 0.34 B = db.
SeetaPointF SolveLipPoint(SeetaPointF da, SeetaPointF a, SeetaPointF db, SeetaPointF b) {
  const SeetaPointF fromA = Mul(Sub(da, Mul(a, 0.33)), 0.67);
  const SeetaPointF fromB = Mul(Sub(db, Mul(b, 0.34)), 0.66);
  return Mul(Add(fromA, fromB), 1.0 / (0.67 * 0.67 + 0.66 * 0.66));
}

// Layout points that are dlib points unchanged: {layout index, iBUG index}.
constexpr int kCopiedPoints[][2] = {
    // jaw, from one ear to the other
    {65, 0}, {66, 1}, {67, 2}, {68, 3}, {69, 4}, {70, 5}, {71, 6}, {72, 7}, {64, 8},
    {80, 9}, {79, 10}, {78, 11}, {77, 12}, {76, 13}, {75, 14}, {74, 15}, {73, 16},
    // brow ends
    {18, 17}, {19, 21}, {26, 22}, {27, 26},
    // eye corners
    {1, 36}, {2, 39}, {10, 42}, {11, 45},
    // nose tip and lower edge
    {34, 30}, {40, 31}, {42, 32}, {35, 33}, {43, 34}, {41, 35},
    // outer lip corners and middles, inner lip
    {46, 48}, {48, 51}, {47, 54}, {55, 57},
    {52, 61}, {49, 62}, {53, 63}, {57, 65}, {54, 66}, {56, 67}};

// The contour goes on beyond the jaw's ends towards the temples.
void FormTemples(const SeetaPointF* d, SeetaPointF* L) {
  const SeetaPointF leftStep = Sub(d[0], d[1]);
  const SeetaPointF rightStep = Sub(d[16], d[15]);
  L[62] = Add(d[0], leftStep);
  L[60] = Add(d[0], Mul(leftStep, 2.0));
  L[63] = Add(d[16], rightStep);
  L[61] = Add(d[16], Mul(rightStep, 2.0));
}

// Unit normal to the line through the eye centres, on the forehead's side
// (away from the nose tip), so that it holds for tilted or upturned faces.
SeetaPointF ForeheadNormal(SeetaPointF eye1, SeetaPointF eye2, SeetaPointF noseTip) {
  const SeetaPointF along = Sub(eye2, eye1);
  const double length = std::hypot(along.x, along.y);
  if (length == 0.0) return {0.0, -1.0};
  SeetaPointF normal{along.y / length, -along.x / length};
  const SeetaPointF eyesMiddle = Mul(Add(eye1, eye2), 0.5);
  if (Dot(normal, Sub(eyesMiddle, noseTip)) < 0.0) normal = Mul(normal, -1.0);
  return normal;
}

// Each inner brow point becomes an upper and a lower edge point.
void FormBrowEdges(const SeetaPointF* d, SeetaPointF* L) {
  const SeetaPointF eye1 = Mean(d, 36, 41);
  const SeetaPointF eye2 = Mean(d, 42, 47);
  const double h = 0.08 * std::hypot(eye2.x - eye1.x, eye2.y - eye1.y);
  const SeetaPointF offset = Mul(ForeheadNormal(eye1, eye2, d[30]), h);
  // {iBUG index, upper layout point, lower layout point}
  const int edges[6][3] = {{18, 22, 23}, {19, 20, 21}, {20, 24, 25},
                           {23, 30, 31}, {24, 28, 29}, {25, 32, 33}};
  for (const auto& edge : edges) {
    L[edge[1]] = Add(d[edge[0]], offset);
    L[edge[2]] = Sub(d[edge[0]], offset);
  }
}

// One eye from its six iBUG points (corner, two upper, corner, two lower):
// the centre, the lid middles and the lid points, from layout point first on
// (centre first, the lid middles at first + 3 and + 4, lid points at + 5 to
// + 8; the corners are copied points).
void FormEye(const SeetaPointF* d, int ibugFirst, int first, SeetaPointF* L) {
  const SeetaPointF* e = d + ibugFirst;
  SeetaPointF* out = L + first;
  out[0] = Mean(d, ibugFirst, ibugFirst + 5);
  out[3] = Mul(Add(e[1], e[2]), 0.5);
  out[4] = Mul(Add(e[4], e[5]), 0.5);
  out[5] = UnblendFromMiddle(e[1], out[3], 0.34);
  out[7] = UnblendFromMiddle(e[2], out[3], 0.33);
  out[8] = UnblendFromMiddle(e[4], out[4], 0.34);
  out[6] = UnblendFromMiddle(e[5], out[4], 0.33);
}

// The bridge gets a point above its top and midpoints; the wings stick out
// beyond the lower edge's ends.
void FormBridgeAndWings(const SeetaPointF* d, SeetaPointF* L) {
  L[36] = Mul(Sub(Mul(d[27], 3.0), d[28]), 0.5);
  L[37] = Mul(Add(d[27], d[28]), 0.5);
  L[38] = Mul(Add(d[28], d[29]), 0.5);
  L[39] = Mul(Add(d[29], d[30]), 0.5);
  L[44] = Add(d[31], Mul(Sub(d[31], d[33]), 0.5));
  L[45] = Add(d[35], Mul(Sub(d[35], d[33]), 0.5));
}

void FormOuterLipPoints(const SeetaPointF* d, SeetaPointF* L) {
  L[50] = SolveLipPoint(d[49], d[48], d[50], d[51]);
  L[51] = SolveLipPoint(d[52], d[51], d[53], d[54]);
  L[59] = SolveLipPoint(d[55], d[54], d[56], d[57]);
  L[58] = SolveLipPoint(d[58], d[57], d[59], d[48]);
}

}  // namespace

void Form81From68(const SeetaPointF* ibug68, SeetaPointF* layout81) {
  for (const auto& copy : kCopiedPoints) layout81[copy[0]] = ibug68[copy[1]];
  FormTemples(ibug68, layout81);
  FormBrowEdges(ibug68, layout81);
  FormEye(ibug68, 36, 0, layout81);
  FormEye(ibug68, 42, 9, layout81);
  FormBridgeAndWings(ibug68, layout81);
  FormOuterLipPoints(ibug68, layout81);
}

}  // namespace seeta
