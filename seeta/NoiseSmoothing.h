// Sensor noise of the detection image, and the smoothing that keeps the face
// network finding faces through it.
#pragma once
#include <vector>

#include "seeta/SeetaFace.h"

namespace seeta {

// Standard deviation of the image's noise in byte levels, per channel and
// averaged over the channels, by Immerkaer's estimator: the mean magnitude
// of a Laplacian difference that cancels smooth image content.
double EstimateNoise(const SeetaImageData& image);

// The Gaussian blur's sigma (pixels) that noise of this level needs; 0 for
// clean images, whose smallest faces a blur would lose.
double SmoothingFor(double noise);

// A Gaussian blur of sigma pixels of a usable image into bytes (same layout),
// edge pixels repeated.
void GaussianBlur(const SeetaImageData& image, double sigma, std::vector<unsigned char>* out);

}  // namespace seeta
