// The landmarker's crops: where a face's square lies in the image, the
// network input sampled from it, and crop pixels taken back to the image.
#pragma once
#include <cstddef>

#include "seeta/SeetaFace.h"

namespace seeta {

constexpr int kCropSize = 192;           // the network's input side
constexpr double kCropPerFaceSide = 1.5;  // crop side over the face's side

// A square of 1.5 times the box's longer side about its centre, turned so
// that the eye keypoints lie level (upright without them).
FaceCrop CropAroundBox(const SeetaFaceInfo& face);

// The square around mesh vertices in image pixels: turned to the line from
// vertex 33 to vertex 263 (the outer eye corners), 1.5 times the vertices'
// extent along and across that line.
FaceCrop CropAroundMesh(const SeetaPointF* mesh);

// An image point (pixel edges at whole numbers) of a crop point in input
// pixels.
SeetaPointF FromCrop(const FaceCrop& crop, double x, double y);

// Fills the network input (192 x 192 x 3, RGB / 255) with bilinear samples
// of a usable image at the crop's pixel centres, edge pixels repeated.
void FillCropInput(const SeetaImageData& image, const FaceCrop& crop, float* input);

}  // namespace seeta
