#include "seeta/XnnNetwork.h"

#include <xnnpack.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

namespace seeta {
namespace {

void Check(xnn_status status, const std::string& what) {
  if (status != xnn_status_success) {
    throw std::runtime_error("XNNPACK cannot " + what + " (status " + std::to_string(status) + ")");
  }
}

// XNNPACK is set up once per process and stays until it ends: networks may be
// built and dropped from any thread at any time.
void InitializeXnnpack() {
  static std::once_flag once;
  static xnn_status status = xnn_status_uninitialized;
  std::call_once(once, [] { status = xnn_initialize(nullptr); });
  Check(status, "start on this processor");
}

std::vector<size_t> Dims(const Shape& s) { return std::vector<size_t>(s.begin(), s.end()); }

size_t Elements(const Shape& s) { return s[0] * s[1] * s[2] * s[3]; }

constexpr size_t kExtraFloats = (XNN_EXTRA_BYTES + sizeof(float) - 1) / sizeof(float);
constexpr size_t kCacheLine = 64;

uint32_t ResizeFlags(ResizeMode mode) {
  switch (mode) {
    case ResizeMode::AlignCorners: return XNN_FLAG_ALIGN_CORNERS;
    case ResizeMode::Legacy: return XNN_FLAG_TENSORFLOW_LEGACY_MODE;
    case ResizeMode::HalfPixelCentres: break;
  }
  return 0;
}

// An intermediate map and the nodes between which it must keep its values.
struct PlacedMap {
  uint32_t id;
  size_t floats;
  size_t firstNode, lastNode;
};

bool LifetimesMeet(const PlacedMap& a, const PlacedMap& b) {
  return a.firstNode <= b.lastNode && b.firstNode <= a.lastNode;
}

// Room for one map: whole cache lines, and the bytes XNNPACK may read past
// its end.
size_t PaddedFloats(size_t floats) {
  constexpr size_t kLine = kCacheLine / sizeof(float);
  return (floats + kExtraFloats + kLine - 1) / kLine * kLine;
}

// Offsets (in floats) into one block for the maps, largest first, each at the
// lowest offset where it meets no placed map alive at the same time; returns
// the block's size.
size_t PlaceMaps(const std::vector<PlacedMap>& maps, std::vector<size_t>* offsets) {
  std::vector<size_t> order(maps.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return maps[a].floats > maps[b].floats; });
  offsets->assign(maps.size(), 0);
  std::vector<size_t> placed;
  size_t total = 0;
  for (size_t k : order) {
    std::vector<std::pair<size_t, size_t>> taken;  // [start, end) of maps alive with this one
    for (size_t j : placed) {
      if (LifetimesMeet(maps[k], maps[j])) {
        taken.emplace_back((*offsets)[j], (*offsets)[j] + PaddedFloats(maps[j].floats));
      }
    }
    std::sort(taken.begin(), taken.end());
    const size_t size = PaddedFloats(maps[k].floats);
    size_t offset = 0;
    for (const auto& [start, end] : taken) {
      if (offset + size <= start) break;
      offset = std::max(offset, end);
    }
    (*offsets)[k] = offset;
    total = std::max(total, offset + size);
    placed.push_back(k);
  }
  return total;
}

class SubgraphBuilder {
 public:
  SubgraphBuilder(const Graph& graph, size_t height, size_t width)
      : graph_(graph),
        shapes_(graph.Shapes(height, width)),
        values_(graph.nodes.size(), XNN_INVALID_VALUE_ID),
        consumers_(graph.nodes.size()) {
    for (size_t k = 0; k < graph.outputs.size(); ++k) {
      if (!externalOutputs_.emplace(graph.outputs[k], static_cast<uint32_t>(1 + k)).second ||
          graph.nodes[graph.outputs[k]].op == GraphOp::Input) {
        throw std::runtime_error("the graph's outputs are not distinct computed nodes");
      }
    }
    for (const GraphNode& n : graph.nodes)
      for (int in : n.inputs) consumers_[in].push_back(n.op);
    nextExternalId_ = static_cast<uint32_t>(1 + graph.outputs.size());
    xnn_subgraph_t subgraph = nullptr;
    Check(xnn_create_subgraph(nextExternalId_ + static_cast<uint32_t>(2 * graph.nodes.size()), 0, &subgraph),
          "make a subgraph");
    subgraph_.reset(subgraph);
    for (size_t i = 0; i < graph.nodes.size(); ++i) Define(i);
  }

  xnn_subgraph_t get() const { return subgraph_.get(); }
  const std::vector<Shape>& shapes() const { return shapes_; }
  // Intermediate maps the caller places in memory of its own.
  const std::vector<PlacedMap>& placedMaps() const { return placed_; }

 private:
  uint32_t Tensor(const std::vector<size_t>& dims, const void* data, uint32_t externalId, uint32_t flags) {
    uint32_t id = XNN_INVALID_VALUE_ID;
    Check(xnn_define_tensor_value(subgraph_.get(), xnn_datatype_fp32, dims.size(), dims.data(), data, externalId,
                                  flags, &id),
          "define a tensor");
    return id;
  }

  // A map read only by a ReLU stays XNNPACK's: the ReLU is folded into the
  // node that writes it and the map is never made.
  bool FoldedAway(size_t node) const {
    const std::vector<GraphOp>& readers = consumers_[node];
    return readers.size() == 1 && readers[0] == GraphOp::Relu;
  }

  // Every other intermediate map is handed over like an output and placed by
  // us: the planner of Debian's XNNPACK gave the face-mesh network four times
  // and the detector twice the memory its maps need at once.
  uint32_t Placed(const Shape& s, size_t node) {
    const uint32_t id = Tensor(Dims(s), nullptr, nextExternalId_++, XNN_VALUE_FLAG_EXTERNAL_OUTPUT);
    placed_.push_back({id, Elements(s), node, node});
    placedIndex_[id] = placed_.size() - 1;
    return id;
  }

  uint32_t Activation(const Shape& s, size_t node) {
    const auto external = externalOutputs_.find(static_cast<int>(node));
    if (external != externalOutputs_.end())
      return Tensor(Dims(s), nullptr, external->second, XNN_VALUE_FLAG_EXTERNAL_OUTPUT);
    if (FoldedAway(node)) return Tensor(Dims(s), nullptr, XNN_INVALID_VALUE_ID, 0);
    return Placed(s, node);
  }

  // A placed map read by node lives until that node has run.
  uint32_t Read(uint32_t value, size_t node) {
    const auto placed = placedIndex_.find(value);
    if (placed != placedIndex_.end()) placed_[placed->second].lastNode = node;
    return value;
  }

  void Define(size_t i) {
    const GraphNode& n = graph_.nodes[i];
    const Shape& shape = shapes_[i];
    const bool isOutput = externalOutputs_.count(static_cast<int>(i)) != 0;
    if (n.op == GraphOp::Input) {
      values_[i] = Tensor(Dims(shape), nullptr, 0, XNN_VALUE_FLAG_EXTERNAL_INPUT);
      return;
    }
    const uint32_t in = Read(values_[n.inputs[0]], i);
    if (n.op == GraphOp::Identity && !isOutput) {
      values_[i] = in;
      return;
    }
    const uint32_t out = Activation(shape, i);
    const float lowest = n.relu ? 0.0f : -INFINITY;
    xnn_subgraph_t sg = subgraph_.get();
    // A convolution with a fused PReLU writes a map of its own for the PReLU.
    const bool fusedPrelu = !n.slope.empty() && n.op != GraphOp::Prelu;
    const uint32_t convolved = fusedPrelu ? Placed(shape, i) : out;
    switch (n.op) {
      case GraphOp::Convolution: {
        const uint32_t filter =
            Tensor({n.outputChannels, n.kernelHeight, n.kernelWidth, n.inputChannels}, n.filter.data(),
                   XNN_INVALID_VALUE_ID, 0);
        const uint32_t bias = Tensor({n.outputChannels}, n.bias.data(), XNN_INVALID_VALUE_ID, 0);
        Check(xnn_define_convolution_2d(sg, n.padTop, n.padRight, n.padBottom, n.padLeft, n.kernelHeight, n.kernelWidth, n.strideHeight,
                                        n.strideWidth, n.dilationHeight, n.dilationWidth, 1, n.inputChannels,
                                        n.outputChannels, lowest, INFINITY, in, filter, bias, convolved,
                                        n.samePadding ? XNN_FLAG_TENSORFLOW_SAME_PADDING : 0),
              "define the convolution " + n.name);
        break;
      }
      case GraphOp::DepthwiseConvolution: {
        const uint32_t filter = Tensor({1, n.kernelHeight, n.kernelWidth, n.outputChannels}, n.filter.data(),
                                       XNN_INVALID_VALUE_ID, 0);
        const uint32_t bias = n.bias.empty() ? XNN_INVALID_VALUE_ID
                                             : Tensor({n.outputChannels}, n.bias.data(), XNN_INVALID_VALUE_ID, 0);
        Check(xnn_define_depthwise_convolution_2d(
                  sg, n.padTop, n.padRight, n.padBottom, n.padLeft, n.kernelHeight, n.kernelWidth, n.strideHeight, n.strideWidth, n.dilationHeight,
                  n.dilationWidth, static_cast<uint32_t>(n.outputChannels / n.inputChannels), n.inputChannels,
                  lowest, INFINITY, in, filter, bias, convolved, n.samePadding ? XNN_FLAG_TENSORFLOW_SAME_PADDING : 0),
              "define the depthwise convolution " + n.name);
        break;
      }
      case GraphOp::Prelu: DefinePrelu(n, in, out); break;
      case GraphOp::MaxPool:
        Check(xnn_define_max_pooling_2d(sg, 0, 0, 0, 0, n.poolHeight, n.poolWidth, n.strideHeight, n.strideWidth, 1, 1,
                                        -INFINITY, INFINITY, in, out,
                                        n.samePadding ? XNN_FLAG_TENSORFLOW_SAME_PADDING : 0),
              "define the max pooling " + n.name);
        break;
      case GraphOp::Pad:
        Check(xnn_define_static_constant_pad(sg, n.padBefore.data(), n.padAfter.data(), 0.0f, in, out, 0),
              "define the padding " + n.name);
        break;
      case GraphOp::Add:
        Check(xnn_define_add2(sg, -INFINITY, INFINITY, in, Read(values_[n.inputs[1]], i), out, 0),
              "define the sum " + n.name);
        break;
      case GraphOp::Relu:
        Check(xnn_define_clamp(sg, 0.0f, INFINITY, in, out, 0), "define the ReLU " + n.name);
        break;
      case GraphOp::ResizeBilinear:
        Check(xnn_define_static_resize_bilinear_2d(sg, shape[1], shape[2], in, out, ResizeFlags(n.resizeMode)),
              "define the resize " + n.name);
        break;
      case GraphOp::DepthToSpace:
        Check(xnn_define_depth_to_space(sg, in, out, static_cast<uint32_t>(n.blockSize), 0),
              "define the depth-to-space " + n.name);
        break;
      case GraphOp::Identity:  // an output: copied out
        Check(xnn_define_static_reshape(sg, shape.size(), shape.data(), in, out, 0), "define the copy " + n.name);
        break;
      case GraphOp::Input: break;
    }
    if (fusedPrelu) DefinePrelu(n, convolved, out);
    values_[i] = out;
  }

  void DefinePrelu(const GraphNode& n, uint32_t in, uint32_t out) {
    const uint32_t slope = Tensor({n.slope.size()}, n.slope.data(), XNN_INVALID_VALUE_ID, 0);
    Check(xnn_define_prelu(subgraph_.get(), in, slope, out, 0), "define the PReLU " + n.name);
  }

  struct SubgraphDeleter {
    void operator()(xnn_subgraph_t s) const { xnn_delete_subgraph(s); }
  };

  const Graph& graph_;
  std::vector<Shape> shapes_;
  std::vector<uint32_t> values_;
  std::map<int, uint32_t> externalOutputs_;
  std::vector<std::vector<GraphOp>> consumers_;  // by node, the ops of the nodes that read it
  uint32_t nextExternalId_ = 0;
  std::vector<PlacedMap> placed_;
  std::map<uint32_t, size_t> placedIndex_;  // value id to its index in placed_
  std::unique_ptr<xnn_subgraph, SubgraphDeleter> subgraph_;
};

}  // namespace

XnnNetwork::XnnNetwork(const Graph& graph, size_t height, size_t width, pthreadpool_t pool) {
  InitializeXnnpack();
  const SubgraphBuilder builder(graph, height, width);
  inputShape_ = builder.shapes()[0];
  for (size_t i = 0; i < graph.nodes.size(); ++i) {
    if (graph.nodes[i].op == GraphOp::Input) inputShape_ = builder.shapes()[i];
  }
  input_.assign(Elements(inputShape_) + kExtraFloats, 0.0f);
  std::vector<xnn_external_value> externals{{0, input_.data()}};
  for (size_t k = 0; k < graph.outputs.size(); ++k) {
    outputShapes_.push_back(builder.shapes()[graph.outputs[k]]);
    outputs_.emplace_back(Elements(outputShapes_.back()) + kExtraFloats, 0.0f);
  }
  for (size_t k = 0; k < outputs_.size(); ++k) externals.push_back({static_cast<uint32_t>(1 + k), outputs_[k].data()});
  const std::vector<PlacedMap>& maps = builder.placedMaps();
  std::vector<size_t> offsets;
  // On cache lines, as XNNPACK places its own maps (the detector runs 6 %
  // slower on malloc's 16 bytes), and left unfilled: every map is written
  // before it is read, and pages that no run has touched take no memory.
  const size_t bytes = std::max<size_t>(kCacheLine, PlaceMaps(maps, &offsets) * sizeof(float));
  maps_.reset(static_cast<float*>(std::aligned_alloc(kCacheLine, bytes)));
  if (!maps_) throw std::bad_alloc();
  for (size_t k = 0; k < maps.size(); ++k) externals.push_back({maps[k].id, maps_.get() + offsets[k]});
  Check(xnn_create_runtime_v2(builder.get(), pool, 0, &runtime_), "build the network");
  try {
    Check(xnn_setup_runtime(runtime_, externals.size(), externals.data()), "set the network up");
  } catch (...) {
    xnn_delete_runtime(runtime_);
    throw;
  }
}

XnnNetwork::~XnnNetwork() { xnn_delete_runtime(runtime_); }

void XnnNetwork::Run() { Check(xnn_invoke_runtime(runtime_), "run the network"); }

}  // namespace seeta
