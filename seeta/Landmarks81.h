// The 81-point layout the landmarker publishes, formed from the 68 points of
// the iBUG 300-W scheme that dlib's shape model marks.
#pragma once
#include "seeta/SeetaFace.h"

namespace seeta {

constexpr int kIbugPointCount = 68;
constexpr int kLayoutPointCount = 81;

// Writes the 81 layout points derived from the 68 iBUG points. Points the
// 68-point set has no counterpart for (temple extensions, brow edges, eye
// centres, nose wings) are estimated from their neighbours.
void Form81From68(const SeetaPointF* ibug68, SeetaPointF* layout81);

}  // namespace seeta
