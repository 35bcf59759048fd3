// Reader of a TF.js graph model: the nodes that a set of outputs needs, as
// NHWC operations with their weights in the layouts XNNPACK takes. Only the
// operations of small convolutional face networks are known; any other
// throws.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace seeta {

enum class GraphOp {
  Input,
  Convolution,
  DepthwiseConvolution,
  Pad,
  Add,
  Relu,
  Prelu,
  MaxPool,
  ResizeBilinear,
  DepthToSpace,
  Identity
};

enum class ResizeMode { HalfPixelCentres, AlignCorners, Legacy };

struct GraphNode {
  std::string name;
  GraphOp op = GraphOp::Identity;
  std::vector<int> inputs;  // indices of earlier nodes

  // Convolutions: filter OHWI (dense) or [1, kh, kw, C * M] (depthwise).
  std::vector<float> filter;
  std::vector<float> bias;  // empty when none
  size_t kernelHeight = 1, kernelWidth = 1, inputChannels = 0, outputChannels = 0;
  size_t strideHeight = 1, strideWidth = 1, dilationHeight = 1, dilationWidth = 1;
  bool samePadding = false;  // TensorFlow's 'SAME'; otherwise 'VALID'
  // Zero padding of a Pad node that fed only this 'VALID' convolution.
  size_t padTop = 0, padBottom = 0, padLeft = 0, padRight = 0;
  bool relu = false;
  // Prelu, or a convolution's fused Prelu: one slope per channel, applied to
  // negative values as stored.
  std::vector<float> slope;
  size_t poolHeight = 1, poolWidth = 1;  // MaxPool; strides and padding as above

  std::array<size_t, 4> padBefore{}, padAfter{};  // Pad, per NHWC dimension
  size_t resizeFactorHeight = 1, resizeFactorWidth = 1;  // ResizeBilinear
  ResizeMode resizeMode = ResizeMode::HalfPixelCentres;
  size_t blockSize = 1;  // DepthToSpace
};

using Shape = std::array<size_t, 4>;  // N, H, W, C

struct Graph {
  std::vector<GraphNode> nodes;  // in an order where inputs come first
  std::vector<int> outputs;      // node indices, in the order asked for
  Shape nativeInput{};           // the input shape the graph was made for (N = 1)

  // The output shapes of the first count nodes (all by default) for an input
  // of height x width; throws std::runtime_error when the graph cannot take
  // that size.
  std::vector<Shape> Shapes(size_t height, size_t width, size_t count = SIZE_MAX) const;
};

// Reads the graph from its JSON and weights, keeping the nodes that the named
// outputs need. Throws std::runtime_error saying what is wrong: malformed JSON,
// weights that do not match the manifest, a missing node, or an operation or
// attribute the reader does not know.
Graph ReadTfjsGraph(const std::string& json, const std::string& weights,
                    const std::vector<std::string>& outputs);

}  // namespace seeta
