// The TF.js graph reader on small graphs written here: what it refuses, and
// a convolution through XNNPACK against the same sums on the CPU (weight
// layout and 'SAME' padding).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "seeta/TfjsGraph.h"
#include "seeta/XnnNetwork.h"

namespace {

// A 4 x 5 one-channel input, a 3 x 3 'SAME' convolution to two channels with
// bias and ReLU ("conv"), a node of an operation the reader does not know
// ("odd") and one off every asked path ("shape").
const char kGraph[] = R"({
  "format": "graph-model",
  "modelTopology": {"node": [
    {"name": "input", "op": "Placeholder",
     "attr": {"shape": {"shape": {"dim": [{"size": "-1"}, {"size": "4"}, {"size": "5"}, {"size": "1"}]}}}},
    {"name": "w", "op": "Const"},
    {"name": "b", "op": "Const"},
    {"name": "conv", "op": "_FusedConv2D", "input": ["input", "w", "b"],
     "attr": {"padding": {"s": "U0FNRQ=="}, "data_format": {"s": "TkhXQw=="},
              "strides": {"list": {"i": ["1", "1", "1", "1"]}},
              "fused_ops": {"list": {"s": ["Qmlhc0FkZA==", "UmVsdQ=="]}}}},
    {"name": "shape", "op": "Shape", "input": ["conv"]},
    {"name": "odd", "op": "MatMul", "input": ["conv"]}
  ]},
  "weightsManifest": [{"paths": ["w.bin"], "weights": [
    {"name": "w", "shape": [3, 3, 1, 2], "dtype": "float32"},
    {"name": "b", "shape": [2], "dtype": "float32"}
  ]}]
})";

constexpr int kHeight = 4, kWidth = 5, kOut = 2;

// Filter HWIO: tap (h, w) to channel o; no two taps alike, so a transposed
// layout shows.
float Filter(int h, int w, int o) { return 0.1f * (h * 3 + w + 1) * (o == 0 ? 1.0f : -0.5f); }
const float kBias[kOut] = {0.05f, 0.3f};

std::string Weights() {
  std::vector<float> values;
  for (int h = 0; h < 3; ++h)
    for (int w = 0; w < 3; ++w)
      for (int o = 0; o < kOut; ++o) values.push_back(Filter(h, w, o));
  values.insert(values.end(), kBias, kBias + kOut);
  std::string bytes(values.size() * sizeof(float), '\0');
  std::memcpy(&bytes[0], values.data(), bytes.size());
  return bytes;
}

std::string ErrorOf(const std::vector<std::string>& outputs, const std::string& weights = Weights()) {
  try {
    seeta::ReadTfjsGraph(kGraph, weights, outputs);
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "";
}

TEST(SeetaGraphReader, RefusesWhatItCannotBuildWithAClearMessage) {
  struct Case {
    std::vector<std::string> outputs;
    std::string weights;
    std::vector<std::string> said;
  };
  const Case cases[] = {
      {{"odd"}, Weights(), {"\"odd\"", "\"MatMul\"", "does not know"}},
      {{"missing"}, Weights(), {"no node \"missing\""}},
      {{"conv"}, Weights().substr(4), {"weights end before \"b\""}},
      {{"conv"}, Weights() + "more", {"more bytes than the manifest"}},
  };
  for (const Case& c : cases) {
    const std::string error = ErrorOf(c.outputs, c.weights);
    for (const std::string& part : c.said) EXPECT_NE(error.find(part), std::string::npos) << error;
  }
  EXPECT_EQ(ErrorOf({"conv"}), "");  // "shape" and "odd" are not needed
}

TEST(SeetaGraphReader, RunsAConvolutionAsTheCpuSumsIt) {
  const seeta::Graph graph = seeta::ReadTfjsGraph(kGraph, Weights(), {"conv"});
  seeta::XnnNetwork network(graph, kHeight, kWidth, nullptr);
  float input[kHeight][kWidth];
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) input[y][x] = static_cast<float>((y * 7 + x * 3) % 5) - 2.0f;
  std::copy(&input[0][0], &input[0][0] + kHeight * kWidth, network.input());
  network.Run();
  ASSERT_EQ(network.outputShape(0), (seeta::Shape{1, kHeight, kWidth, kOut}));
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      for (int o = 0; o < kOut; ++o) {
        float sum = kBias[o];
        for (int h = 0; h < 3; ++h)
          for (int w = 0; w < 3; ++w) {
            const int sy = y + h - 1, sx = x + w - 1;
            if (sy >= 0 && sy < kHeight && sx >= 0 && sx < kWidth) sum += input[sy][sx] * Filter(h, w, o);
          }
        EXPECT_NEAR(network.output(0)[(y * kWidth + x) * kOut + o], std::max(0.0f, sum), 1e-5f)
            << y << ", " << x << ", channel " << o;
      }
    }
  }
}

}  // namespace
