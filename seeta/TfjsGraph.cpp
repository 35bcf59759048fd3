/*
 * Turns the JSON and the concatenated weight bytes of a TF.js graph model into a Graph, a flat
 * list in which a node's inputs come before the node. The constants are unpacked first; a reader
 * then walks back from the requested outputs, so nodes that no output depends on are not
 * translated. Filters, biases and slopes are copied into the nodes, which leaves the finished
 * graph independent of the JSON. Resizes are settled last, since their factors need the shapes of
 * earlier nodes. The shape pass runs forward over the same order and checks that neighbouring
 * nodes fit together.
 */
#include "seeta/TfjsGraph.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <tuple>

namespace seeta {
namespace {

// Throws runtime_error on purpose of its type: ReadTfjsGraph rewords logic_error and JSON
// exceptions, while messages from here pass through its handlers unchanged.
[[noreturn]] void Fail(const std::string& message) { throw std::runtime_error(message); }

[[noreturn]] void FailAt(const std::string& node, const std::string& problem) {
  Fail("node \"" + node + "\" " + problem);
}

// A constant of the graph: its shape and values (int32 constants widened).
struct Constant {
  // Dimensions in TensorFlow's order, outermost first; empty for a scalar.
  std::vector<size_t> shape;
  std::vector<float> values;
};

// Widens an IEEE half: 1 sign bit, 5 exponent bits biased by 15, 10 mantissa bits. Every half
// value fits a float exactly, so nothing is rounded.
float HalfToFloat(uint16_t half) {
  const int exponent = (half >> 10) & 0x1f;
  const int mantissa = half & 0x3ff;
  float magnitude;
  if (exponent == 0) {
    // Zero and subnormals have no implicit leading bit: the mantissa counts steps of 2^-24.
    magnitude = std::ldexp(static_cast<float>(mantissa), -24);
  } else if (exponent == 31) {
    magnitude = mantissa ? NAN : INFINITY;
  } else {
    // The implicit bit makes the mantissa an 11-bit integer, hence 25 (bias 15 plus 10 mantissa
    // bits). For 0x3E00 the exponent is 15 and the mantissa 0x200, so 1536 * 2^-10 = 1.5.
    magnitude = std::ldexp(static_cast<float>(mantissa | 0x400), exponent - 25);
  }
  return (half & 0x8000) ? -magnitude : magnitude;
}

size_t ElementCount(const std::vector<size_t>& shape) {
  // Starting from 1 gives a scalar's empty shape its one element; a zero dimension gives 0.
  size_t count = 1;
  for (size_t d : shape) count *= d;
  return count;
}

// The weights of the manifest, in order, out of the concatenated shards.
std::map<std::string, Constant> ReadWeights(const Json::Value& manifest, const std::string& blob) {
  std::map<std::string, Constant> constants;
  // The manifest stores no positions: a weight starts where the one before it ended, so entries
  // must be read in manifest order and each must advance this by its exact byte size.
  size_t offset = 0;
  for (const Json::Value& group : manifest) {
    for (const Json::Value& entry : group["weights"]) {
      const std::string name = entry["name"].asString();
      Constant c;
      for (const Json::Value& d : entry["shape"]) {
        if (!d.isIntegral() || d.asInt64() < 0) Fail("weight \"" + name + "\" has a bad shape");
        c.shape.push_back(static_cast<size_t>(d.asUInt64()));
      }
      const size_t count = ElementCount(c.shape);
      const std::string dtype = entry["dtype"].asString();
      // The dtype is what the graph computes with; a quantization object names what the bytes
      // really hold. Without one the two are the same.
      const std::string stored = entry["quantization"].isObject() ? entry["quantization"]["dtype"].asString() : dtype;
      // The 4 is provisional for stored types other than float32 and int32, which the next check
      // turns away.
      const size_t width = stored == "float16" ? 2 : 4;
      // Three pairs pass: float32 stored as float16, float32 as itself and int32 as itself.
      // Integer-quantized weights, which would need a scale and an offset, are refused.
      if (!((stored == "float16" && dtype == "float32") || stored == "float32" || stored == "int32") ||
          (stored != dtype && stored != "float16")) {
        Fail("weight \"" + name + "\" is stored as " + stored + ", which the reader does not take");
      }
      // Dividing the bytes left, rather than multiplying count by width, cannot overflow for a
      // huge count. With 7 bytes left, one float32 fits and two do not.
      if (count > (blob.size() - offset) / width) Fail("the weights end before \"" + name + "\"");
      c.values.resize(count);
      const char* at = blob.data() + offset;
      for (size_t i = 0; i < count; ++i) {
        if (stored == "float16") {
          uint16_t h;
          // Copied bytewise because a weight may start at an unaligned address: three float16
          // values put the next weight at offset 6. The bytes are taken in the machine's own
          // order.
          std::memcpy(&h, at + 2 * i, 2);
          c.values[i] = HalfToFloat(h);
        } else if (stored == "float32") {
          std::memcpy(&c.values[i], at + 4 * i, 4);
        } else {
          int32_t v;
          std::memcpy(&v, at + 4 * i, 4);
          // A float holds integers exactly up to 2^24, ample for the paddings and sizes read from
          // such constants.
          c.values[i] = static_cast<float>(v);
        }
      }
      offset += count * width;
      constants[name] = std::move(c);
    }
  }
  // Leftover bytes mean that the manifest and the shards do not belong together, even though each
  // weight found enough data.
  if (offset != blob.size()) Fail("the weights hold more bytes than the manifest names");
  return constants;
}

// String attributes arrive in base64. Each character adds 6 bits and a byte leaves as soon as 8
// are waiting: "TUE=" gives 'M' after two characters with 4 bits over, then 'A' after the third
// with 2 bits over, which are dropped at '='.
std::string Base64Decode(const std::string& text) {
  static const std::string kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  for (char ch : text) {
    if (ch == '=') break;
    const size_t value = kAlphabet.find(ch);
    // Characters outside the alphabet, such as line breaks, are skipped without disturbing the
    // pending bits.
    if (value == std::string::npos) continue;
    // Old bits simply shift out at the top; at most 6 unused bits are carried from one character
    // to the next, so 32 are plenty.
    bits = (bits << 6) | static_cast<uint32_t>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<char>((bits >> count) & 0xff));
    }
  }
  return out;
}

// Attribute access on one JSON node.
class Attributes {
 public:
  Attributes(const Json::Value& node, const std::string& name) : attr_(node["attr"]), name_(name) {}

  bool Has(const char* key) const { return attr_.isMember(key); }
  std::string String(const char* key, const std::string& fallback = "") const {
    return Has(key) ? Base64Decode(attr_[key]["s"].asString()) : fallback;
  }
  bool Bool(const char* key) const { return Has(key) && attr_[key]["b"].asBool(); }
  long Int(const char* key, long fallback) const {
    // Protobuf's JSON form writes 64-bit integers as strings, hence the parsing. Text that is no
    // number makes std::stol throw a logic_error, which ReadTfjsGraph translates.
    return Has(key) ? std::stol(attr_[key]["i"].asString()) : fallback;
  }
  std::vector<long> Ints(const char* key) const {
    std::vector<long> values;
    // Indexing a const Json::Value by an absent key yields null, and iterating over null does
    // nothing, so a missing list comes back empty.
    for (const Json::Value& v : attr_[key]["list"]["i"]) values.push_back(std::stol(v.asString()));
    return values;
  }
  std::vector<std::string> Strings(const char* key) const {
    std::vector<std::string> values;
    for (const Json::Value& v : attr_[key]["list"]["s"]) values.push_back(Base64Decode(v.asString()));
    return values;
  }
  // Height and width of an NHWC [1, h, w, 1] list attribute (strides, dilations).
  std::pair<size_t, size_t> Spatial(const char* key) const {
    const std::vector<long> v = Ints(key);
    // An absent list means a step of one pixel each way. A present one such as [1, 2, 2, 1] gives
    // {2, 2}; steps over batch or channels are refused.
    if (v.empty()) return {1, 1};
    if (v.size() != 4 || v[0] != 1 || v[3] != 1 || v[1] < 1 || v[2] < 1) {
      FailAt(name_, std::string("has an unsupported ") + key);
    }
    return {static_cast<size_t>(v[1]), static_cast<size_t>(v[2])};
  }
  void ExpectNhwc() const {
    const std::string format = String("data_format", "NHWC");
    if (format != "NHWC") FailAt(name_, "is in " + format + " layout; only NHWC is read");
  }

 private:
  // Both members are references, so the JSON node and the name must outlive this object; Describe
  // keeps it as a local beside the node that owns the name.
  const Json::Value& attr_;
  const std::string& name_;
};

// Strips the output suffix: "conv" and "conv:0" both give "conv", while "conv:1" fails because
// graph nodes here have a single output.
std::string NodeName(const std::string& input) {
  const size_t colon = input.find(':');
  if (colon != std::string::npos && input.substr(colon) != ":0") {
    Fail("input \"" + input + "\" names a second output, which the reader does not take");
  }
  return input.substr(0, colon);
}

// Translates the nodes reachable from the outputs. It keeps pointers into the JSON root, which
// must outlive it, and serves a single Read, since that moves the graph out.
class GraphReader {
 public:
  GraphReader(const Json::Value& root, std::map<std::string, Constant> constants)
      : constants_(std::move(constants)) {
    for (const Json::Value& node : root["modelTopology"]["node"]) {
      byName_[node["name"].asString()] = &node;
      // Counts uses over the whole file, reachable or not; a node that names the same input twice
      // counts as two. FoldPad relies on the count.
      for (const Json::Value& input : node["input"]) ++consumers_[NodeName(input.asString())];
    }
  }

  Graph Read(const std::vector<std::string>& outputs) {
    for (const std::string& name : outputs) graph_.outputs.push_back(Visit(name));
    if (!sawInput_) Fail("the graph has no input");
    // Has to follow all the visits: the shape pass needs the complete list of earlier nodes and
    // the native input size that the Placeholder supplies.
    ResolveResizeFactors();
    return std::move(graph_);
  }

 private:
  const Json::Value& Find(const std::string& name) const {
    const auto it = byName_.find(name);
    if (it == byName_.end()) Fail("the graph has no node \"" + name + "\"");
    return *it->second;
  }

  // Fetches an operand that must be fixed at load time. The reference points into constants_, so
  // callers copy what they keep. Only a direct Const is accepted, not one behind an Identity.
  const Constant& ConstantInput(const Json::Value& node, size_t index) const {
    const std::string& name = node["name"].asString();
    if (node["input"].size() <= index) FailAt(name, "lacks input " + std::to_string(index));
    const std::string input = NodeName(node["input"][static_cast<int>(index)].asString());
    if (Find(input)["op"].asString() != "Const") FailAt(name, "takes a computed " + input + " where a constant is read");
    const auto it = constants_.find(input);
    if (it == constants_.end()) FailAt(input, "has no weights in the manifest");
    return it->second;
  }

  // Depth-first: a node's data inputs get indices before the node itself.
  int Visit(const std::string& name) {
    const auto done = index_.find(name);
    if (done != index_.end()) {
      // A negative index marks a node whose inputs are still being visited; meeting it again means
      // that the node depends on itself. Finished nodes return their index, so a shared input is
      // stored once.
      if (done->second < 0) FailAt(name, "is part of a cycle");
      return done->second;
    }
    index_[name] = -1;
    const Json::Value& json = Find(name);
    GraphNode node = Describe(json);
    // Operands beyond this count, such as filters, biases, slopes and sizes, have already been
    // read by Describe as constants and do not become nodes.
    const size_t dataInputs = DataInputCount(node.op);
    for (size_t i = 0; i < dataInputs; ++i) {
      if (json["input"].size() <= i) FailAt(name, "lacks input " + std::to_string(i));
      std::string input = NodeName(json["input"][static_cast<int>(i)].asString());
      if (Find(input)["op"].asString() == "Const") FailAt(name, "takes the constant " + input + " as data");
      // After folding, the convolution reads the Pad's own input, and the Pad is never visited and
      // gets no index.
      if (FoldPad(Find(input), node)) input = NodeName(Find(input)["input"][0].asString());
      node.inputs.push_back(Visit(input));
    }
    graph_.nodes.push_back(std::move(node));
    // The index is known only now: visiting the inputs has appended nodes of its own in the
    // meantime.
    const int index = static_cast<int>(graph_.nodes.size()) - 1;
    index_[name] = index;
    return index;
  }

  // A zero Pad of height and width that only a 'VALID' convolution reads
  // becomes that convolution's own padding: no padded copy of the map.
  bool FoldPad(const Json::Value& pad, GraphNode& node) {
    const bool convolution = node.op == GraphOp::Convolution || node.op == GraphOp::DepthwiseConvolution;
    // A Pad with a second reader must stay a node, because that reader still needs the padded map.
    // A 'SAME' convolution also keeps its Pad, as it derives padding of its own.
    if (!convolution || node.samePadding || pad["op"].asString() != "Pad" || consumers_[pad["name"].asString()] != 1) {
      return false;
    }
    GraphNode described = Describe(pad);
    // A convolution's own padding covers height and width only, so a Pad that widens the batch or
    // the channels stays a node.
    if (described.padBefore[0] || described.padAfter[0] || described.padBefore[3] || described.padAfter[3]) {
      return false;
    }
    node.padTop = described.padBefore[1];
    node.padBottom = described.padAfter[1];
    node.padLeft = described.padBefore[2];
    node.padRight = described.padAfter[2];
    return true;
  }

  static size_t DataInputCount(GraphOp op) {
    switch (op) {
      case GraphOp::Input: return 0;
      case GraphOp::Add: return 2;
      default: return 1;
    }
  }

  // Translates one JSON node without touching its data inputs, so what depends on their shapes is
  // checked later in Graph::Shapes. FoldPad also calls it to read a Pad's amounts without adding
  // the Pad to the graph.
  GraphNode Describe(const Json::Value& json) {
    GraphNode node;
    node.name = json["name"].asString();
    const std::string op = json["op"].asString();
    const Attributes attr(json, node.name);
    if (op == "Placeholder") {
      DescribeInput(node);
    } else if (op == "_FusedConv2D" || op == "FusedDepthwiseConv2dNative" || op == "DepthwiseConv2dNative") {
      DescribeConvolution(json, op, attr, node);
    } else if (op == "Pad") {
      node.op = GraphOp::Pad;
      const Constant& pads = ConstantInput(json, 1);
      // One row per NHWC dimension, each holding the amounts before and after. Rows [0,0], [1,2],
      // [1,2], [0,0] add one row of pixels above and two below, one column left and two right.
      if (pads.shape != std::vector<size_t>{4, 2}) FailAt(node.name, "pads other than four dimensions");
      for (size_t d = 0; d < 4; ++d) {
        if (pads.values[2 * d] < 0 || pads.values[2 * d + 1] < 0) FailAt(node.name, "has a negative padding");
        node.padBefore[d] = static_cast<size_t>(pads.values[2 * d]);
        node.padAfter[d] = static_cast<size_t>(pads.values[2 * d + 1]);
      }
    } else if (op == "AddV2" || op == "Add") {
      node.op = GraphOp::Add;
    } else if (op == "Relu") {
      node.op = GraphOp::Relu;
    } else if (op == "Prelu") {
      node.op = GraphOp::Prelu;
      // The channel count is not known yet; Graph::Shapes compares it with the number of slopes.
      node.slope = ConstantInput(json, 1).values;
    } else if (op == "MaxPool") {
      DescribeMaxPool(attr, node);
    } else if (op == "ResizeBilinear") {
      DescribeResize(json, attr, node);
    } else if (op == "DepthToSpace") {
      node.op = GraphOp::DepthToSpace;
      attr.ExpectNhwc();
      const long block = attr.Int("block_size", 0);
      // The fallback of 0 makes a missing block size fail here too.
      if (block < 2) FailAt(node.name, "has a block size below 2");
      node.blockSize = static_cast<size_t>(block);
    } else if (op == "Identity") {
      node.op = GraphOp::Identity;
    } else {
      FailAt(node.name, "has the operation \"" + op + "\", which the face network reader does not know");
    }
    return node;
  }

  void DescribeInput(GraphNode& node) {
    node.op = GraphOp::Input;
    const Json::Value& dims = Find(node.name)["attr"]["shape"]["shape"]["dim"];
    if (dims.size() != 4) FailAt(node.name, "is not a four-dimensional input");
    // Starts at 1 because the batch dimension is ignored, whatever the file says, and set to 1
    // below. Height, width and channels must be fixed, as resize factors are worked out from them.
    for (int d = 1; d < 4; ++d) {
      const long size = std::stol(dims[d]["size"].asString());
      if (size < 1) FailAt(node.name, "has no fixed size");
      graph_.nativeInput[d] = static_cast<size_t>(size);
    }
    graph_.nativeInput[0] = 1;
    sawInput_ = true;
  }

  void DescribeConvolution(const Json::Value& json, const std::string& op, const Attributes& attr, GraphNode& node) {
    attr.ExpectNhwc();
    const bool depthwise = op != "_FusedConv2D";
    node.op = depthwise ? GraphOp::DepthwiseConvolution : GraphOp::Convolution;
    const std::vector<std::string> fused = attr.Strings("fused_ops");
    // The constant operands have fixed places: filter 1, bias 2, PReLU slopes 3. The unfused
    // depthwise operation has the filter alone, and its bias stays empty.
    const bool hasBias = op != "DepthwiseConv2dNative";
    // The order matters as well: the bias must come first, with at most one activation after it.
    if (hasBias && (fused.empty() || fused[0] != "BiasAdd" || fused.size() > 2 ||
                    (fused.size() == 2 && fused[1] != "Relu" && fused[1] != "Prelu"))) {
      FailAt(node.name, "fuses operations other than a bias and a ReLU or PReLU");
    }
    node.relu = fused.size() == 2 && fused[1] == "Relu";
    if (fused.size() == 2 && fused[1] == "Prelu") node.slope = ConstantInput(json, 3).values;
    const std::string padding = attr.String("padding");
    if (padding != "SAME" && padding != "VALID") FailAt(node.name, "has padding \"" + padding + "\"");
    node.samePadding = padding == "SAME";
    std::tie(node.strideHeight, node.strideWidth) = attr.Spatial("strides");
    std::tie(node.dilationHeight, node.dilationWidth) = attr.Spatial("dilations");

    const Constant& filter = ConstantInput(json, 1);
    if (filter.shape.size() != 4) FailAt(node.name, "has a filter that is not four-dimensional");
    const size_t kh = filter.shape[0], kw = filter.shape[1], in = filter.shape[2], out = filter.shape[3];
    node.kernelHeight = kh;
    node.kernelWidth = kw;
    node.inputChannels = in;
    if (depthwise) {
      // [kh, kw, C, M] read as [1, kh, kw, C * M]: the same bytes.
      node.outputChannels = in * out;
      // No reordering is needed, unlike for the ordinary convolution below.
      node.filter = filter.values;
    } else {
      node.outputChannels = out;
      node.filter.resize(filter.values.size());
      for (size_t h = 0; h < kh; ++h)
        for (size_t w = 0; w < kw; ++w)
          for (size_t i = 0; i < in; ++i)
            for (size_t o = 0; o < out; ++o)
              node.filter[((o * kh + h) * kw + w) * in + i] = filter.values[((h * kw + w) * in + i) * out + o];
    }
    if (hasBias) {
      const Constant& bias = ConstantInput(json, 2);
      // Needs outputChannels, so the filter has to be read before the bias.
      if (bias.values.size() != node.outputChannels) FailAt(node.name, "has a bias of the wrong size");
      node.bias = bias.values;
    }
  }

  static void DescribeMaxPool(const Attributes& attr, GraphNode& node) {
    node.op = GraphOp::MaxPool;
    attr.ExpectNhwc();
    std::tie(node.poolHeight, node.poolWidth) = attr.Spatial("ksize");
    std::tie(node.strideHeight, node.strideWidth) = attr.Spatial("strides");
    const std::string padding = attr.String("padding");
    if (padding != "SAME" && padding != "VALID") FailAt(node.name, "has padding \"" + padding + "\"");
    node.samePadding = padding == "SAME";
  }

  void DescribeResize(const Json::Value& json, const Attributes& attr, GraphNode& node) {
    node.op = GraphOp::ResizeBilinear;
    const bool halfPixel = attr.Bool("half_pixel_centers"), alignCorners = attr.Bool("align_corners");
    if (halfPixel && alignCorners) FailAt(node.name, "asks for half-pixel centres and aligned corners at once");
    node.resizeMode = halfPixel ? ResizeMode::HalfPixelCentres
                                : alignCorners ? ResizeMode::AlignCorners : ResizeMode::Legacy;
    const Constant& size = ConstantInput(json, 1);
    if (size.values.size() != 2 || size.values[0] < 1 || size.values[1] < 1) FailAt(node.name, "has a bad size");
    // The size is fixed for the native input; kept as the factor over the
    // input's size once the native shapes are known.
    node.resizeFactorHeight = static_cast<size_t>(size.values[0]);
    // Until ResolveResizeFactors runs, these two fields hold pixels, not factors, and
    // Graph::Shapes would give wrong sizes for this node.
    node.resizeFactorWidth = static_cast<size_t>(size.values[1]);
  }

  // Turns each resize's native output size into a factor of its input's size.
  void ResolveResizeFactors() {
    // List order matters: a resize fed by an earlier resize needs that one's factor already
    // settled.
    for (GraphNode& node : graph_.nodes) {
      if (node.op != GraphOp::ResizeBilinear) continue;
      const size_t targetHeight = node.resizeFactorHeight, targetWidth = node.resizeFactorWidth;
      node.resizeFactorHeight = node.resizeFactorWidth = 1;
      const size_t index = static_cast<size_t>(&node - graph_.nodes.data());
      // Passing this node's own index as the count stops the shape pass just before it; its input
      // has a lower index and is therefore covered.
      const Shape in = graph_.Shapes(graph_.nativeInput[1], graph_.nativeInput[2], index)[node.inputs[0]];
      // Only whole enlargements carry over to other input sizes. From 24 rows a target of 48 gives
      // factor 2, while 36 fails, and so does 12, because 12 % 24 is not 0.
      if (targetHeight % in[1] != 0 || targetWidth % in[2] != 0) {
        FailAt(node.name, "resizes by a factor that is not a whole number");
      }
      node.resizeFactorHeight = targetHeight / in[1];
      node.resizeFactorWidth = targetWidth / in[2];
    }
  }

 private:
  std::map<std::string, Constant> constants_;
  std::map<std::string, const Json::Value*> byName_;
  std::map<std::string, int> consumers_;  // nodes reading each node
  // Position in graph_.nodes by node name, or -1 while the node is being visited.
  std::map<std::string, int> index_;
  Graph graph_;
  bool sawInput_ = false;
};

// Output length along one axis, for convolutions and pooling alike. 'SAME' rounds in / stride up,
// so 15 at stride 2 gives 8. 'VALID' counts the places where the whole filter fits: kernel 3 at
// dilation 2 spans 5, so 10 at stride 2 gives (10 - 5) / 2 + 1 = 3.
size_t ConvolvedSize(size_t in, size_t kernel, size_t stride, size_t dilation, bool same, const std::string& name) {
  if (same) return (in + stride - 1) / stride;
  const size_t span = (kernel - 1) * dilation + 1;
  // The sizes are unsigned, so without this check the subtraction below would wrap to a huge
  // length.
  if (in < span) FailAt(name, "gets an input smaller than its filter");
  return (in - span) / stride + 1;
}

}  // namespace

// Computes the output shapes of the first count nodes for a given input size; a larger count means
// all of them. One forward pass is enough because inputs precede their readers. Mismatched
// channels, slopes or map sizes throw with the node's name.
std::vector<Shape> Graph::Shapes(size_t height, size_t width, size_t count) const {
  count = std::min(count, nodes.size());
  std::vector<Shape> shapes(count);
  for (size_t i = 0; i < count; ++i) {
    const GraphNode& n = nodes[i];
    // An Input node has no predecessor and gets an empty shape here, which its case does not read.
    const Shape in = n.inputs.empty() ? Shape{} : shapes[n.inputs[0]];
    Shape& out = shapes[i];
    switch (n.op) {
      case GraphOp::Input: out = {1, height, width, nativeInput[3]}; break;
      case GraphOp::Convolution:
      case GraphOp::DepthwiseConvolution:
        if (in[3] != n.inputChannels) FailAt(n.name, "gets " + std::to_string(in[3]) + " channels, its filter takes " +
                                                   std::to_string(n.inputChannels));
        out = {1,
               ConvolvedSize(in[1] + n.padTop + n.padBottom, n.kernelHeight, n.strideHeight, n.dilationHeight,
                             n.samePadding, n.name),
               ConvolvedSize(in[2] + n.padLeft + n.padRight, n.kernelWidth, n.strideWidth, n.dilationWidth,
                             n.samePadding, n.name),
               n.outputChannels};
        if (!n.slope.empty() && n.slope.size() != n.outputChannels) {
          FailAt(n.name, "has a slope per channel of the wrong size");
        }
        break;
      case GraphOp::Pad:
        for (int d = 0; d < 4; ++d) out[d] = in[d] + n.padBefore[d] + n.padAfter[d];
        if (out[0] != 1) FailAt(n.name, "pads the batch");
        break;
      case GraphOp::Add:
        out = in;
        // Shapes must match exactly; there is no broadcasting.
        if (shapes[n.inputs[1]] != in) FailAt(n.name, "adds maps of different shapes");
        break;
      case GraphOp::ResizeBilinear: out = {1, in[1] * n.resizeFactorHeight, in[2] * n.resizeFactorWidth, in[3]}; break;
      case GraphOp::DepthToSpace:
        // Each block takes blockSize squared channels: with block 2, a 24 x 24 map of 16 channels
        // becomes 48 x 48 with 4.
        if (in[3] % (n.blockSize * n.blockSize) != 0) FailAt(n.name, "gets channels that its blocks do not divide");
        out = {1, in[1] * n.blockSize, in[2] * n.blockSize, in[3] / (n.blockSize * n.blockSize)};
        break;
      case GraphOp::Prelu:
        out = in;
        if (n.slope.size() != in[3]) FailAt(n.name, "has a slope per channel of the wrong size");
        break;
      case GraphOp::MaxPool:
        out = {1, ConvolvedSize(in[1], n.poolHeight, n.strideHeight, 1, n.samePadding, n.name),
               ConvolvedSize(in[2], n.poolWidth, n.strideWidth, 1, n.samePadding, n.name), in[3]};
        break;
      case GraphOp::Relu:
      case GraphOp::Identity: out = in; break;
    }
  }
  return shapes;
}

Graph ReadTfjsGraph(const std::string& json, const std::string& weights, const std::vector<std::string>& outputs) {
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::string errors;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  if (!reader->parse(json.data(), json.data() + json.size(), &root, &errors) || !root.isObject()) {
    Fail("the graph is not valid JSON: " + errors);
  }
  if (root["format"].asString() != "graph-model") Fail("the JSON is not a TF.js graph model");
  try {
    // The reader points into root, so root is declared outside and stays alive until Read has
    // returned a graph that owns its data.
    GraphReader graphReader(root, ReadWeights(root["weightsManifest"], weights));
    return graphReader.Read(outputs);
  } catch (const Json::Exception& error) {
    Fail(std::string("the graph has a value of an unexpected type: ") + error.what());
  } catch (const std::logic_error& error) {  // std::stol on a non-number
    Fail(std::string("the graph has an attribute that is not a number: ") + error.what());
  }
}

}  // namespace seeta
