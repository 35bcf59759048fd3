// The 81-point layout the landmarker publishes, every point made from
// vertices of the face mesh (one vertex, or the mean of a few).
#pragma once
#include "seeta/SeetaFace.h"

namespace seeta {

constexpr int kMeshVertexCount = 468;
constexpr int kLayoutPointCount = 81;
constexpr int kMaxVerticesPerPoint = 6;

// The mesh vertices whose mean makes one layout point; -1 ends a short list.
struct LayoutPointVertices {
  int vertices[kMaxVerticesPerPoint];
};
extern const LayoutPointVertices kLayoutVertices[kLayoutPointCount];

// Writes the 81 layout points from the 468 mesh vertices.
void Form81FromMesh(const SeetaPointF* mesh, SeetaPointF* layout81);

}  // namespace seeta
