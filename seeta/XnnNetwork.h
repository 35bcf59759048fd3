// A graph of TfjsGraph.h run by XNNPACK for one input size: float NHWC in,
// the graph's outputs out. Building costs far more than a run, so callers
// keep one network per input size.
#pragma once
#include <pthreadpool.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <vector>

#include "seeta/TfjsGraph.h"

struct xnn_runtime;

namespace seeta {

class XnnNetwork {
 public:
  // The graph must outlive the network (XNNPACK keeps pointers to its
  // weights). A null pool runs on the calling thread. Throws
  // std::runtime_error when the graph cannot take the size or XNNPACK fails.
  XnnNetwork(const Graph& graph, size_t height, size_t width, pthreadpool_t pool);
  ~XnnNetwork();
  XnnNetwork(const XnnNetwork&) = delete;
  XnnNetwork& operator=(const XnnNetwork&) = delete;

  // Input values, H x W x C, filled by the caller before Run.
  float* input() { return input_.data(); }
  const Shape& inputShape() const { return inputShape_; }
  // Output i of the graph after Run.
  const float* output(size_t i) const { return outputs_[i].data(); }
  const Shape& outputShape(size_t i) const { return outputShapes_[i]; }

  void Run();

 private:
  Shape inputShape_;
  std::vector<float> input_;
  std::vector<std::vector<float>> outputs_;
  std::vector<Shape> outputShapes_;
  std::unique_ptr<float, void (*)(void*)> maps_{nullptr, std::free};  // the intermediate maps, placed by lifetimes
  xnn_runtime* runtime_ = nullptr;
};

}  // namespace seeta
