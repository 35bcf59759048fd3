// The face detector: MediaPipe's full-range face network (a small
// convolutional network trained at 192 x 192) run by XNNPACK. The image goes
// in at 0.8 of its size, where faces of 20 pixels (16 in the network) are
// still found; a face that fills most of the image is beyond the network's
// largest anchors at that scale, so a second pass at 0.4, a quarter of the
// cost, finds those. Boxes of both passes are merged together.
#include <algorithm>
#include <cmath>
#include <future>
#include <memory>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "seeta/BoxSteadier.h"
#include "seeta/FaceBoxes.h"
#include "seeta/FaceModelFile.h"
#include "seeta/ImageView.h"
#include "seeta/ModelFile.h"
#include "seeta/NoiseSmoothing.h"
#include "seeta/SeetaFace.h"
#include "seeta/TfjsGraph.h"
#include "seeta/XnnNetwork.h"

namespace seeta {
namespace {

const char kModelKind[] = "face detector model";
// The face heads of the graph: a logit per anchor and its box regression.
const char kScoresNode[] = "StatefulPartitionedCall/model/d2sp_classifier_face_4/d2sp_classifier_face_4";
const char kBoxesNode[] = "StatefulPartitionedCall/model/d2sp_regressor_face_4/d2sp_regressor_face_4";

// Measured on photo faces shrunk down to 16 pixels: at 0.6 no false face on
// any photo or shrunk window; 0.5 finds one more 16-pixel face and two false
// ones.
constexpr double kDefaultScoreThreshold = 0.6;
constexpr double kDefaultMinFaceSize = 20.0;
constexpr double kDefaultMaxImageSide = 2000.0;
constexpr float kMergeOverlap = 0.3f;

constexpr double kNearScale = 0.8;  // faces from 20 pixels to about half the image
constexpr double kFarScale = 0.4;   // faces that fill the image
// Upsampled maps are added to maps of 16-pixel cells: sizes step by 32.
constexpr size_t kSizeStep = 32;

int DefaultThreads() { return std::thread::hardware_concurrency() < 2 ? 1 : 2; }

int ThreadCount(double value) { return value >= 64.0 ? 64 : value >= 1.0 ? static_cast<int>(value) : 1; }

struct PoolDeleter {
  void operator()(pthreadpool_t pool) const { pthreadpool_destroy(pool); }
};
using ThreadPool = std::unique_ptr<std::remove_pointer_t<pthreadpool_t>, PoolDeleter>;

size_t RoundUpToStep(long value) {
  return std::max<size_t>(kSizeStep, (static_cast<size_t>(value) + kSizeStep - 1) / kSizeStep * kSizeStep);
}

// The image scaled into the network's input, centred on black.
struct PassGeometry {
  long contentWidth, contentHeight;
  size_t width, height;  // of the network input
  NetworkPlacement placement;

  PassGeometry(const SeetaImageData& image, double scale)
      : contentWidth(std::max(1L, std::lround(image.width * scale))),
        contentHeight(std::max(1L, std::lround(image.height * scale))),
        width(RoundUpToStep(contentWidth)),
        height(RoundUpToStep(contentHeight)),
        placement{static_cast<float>((static_cast<long>(width) - contentWidth) / 2),
                  static_cast<float>((static_cast<long>(height) - contentHeight) / 2),
                  static_cast<float>(contentWidth) / image.width, static_cast<float>(contentHeight) / image.height} {}
};

// Fills the network input: RGB in [-1, 1], bilinear from the BGR, BGRA or
// grey image, black (-1) around it.
void FillInput(const SeetaImageData& image, const PassGeometry& g, float* input) {
  std::fill(input, input + g.width * g.height * 3, -1.0f);
  const int channels = image.channels;
  const int offsetX = static_cast<int>(g.placement.offsetX), offsetY = static_cast<int>(g.placement.offsetY);
  struct Tap {
    int first, second;
    float weight;  // of second
  };
  auto taps = [](long count, int size, float scale) {
    std::vector<Tap> t(static_cast<size_t>(count));
    for (long i = 0; i < count; ++i) {
      const float source = std::clamp((static_cast<float>(i) + 0.5f) / scale - 0.5f, 0.0f, size - 1.0f);
      const int first = static_cast<int>(source);
      t[i] = {first, std::min(first + 1, size - 1), source - static_cast<float>(first)};
    }
    return t;
  };
  const std::vector<Tap> columns = taps(g.contentWidth, image.width, g.placement.scaleX);
  const std::vector<Tap> rows = taps(g.contentHeight, image.height, g.placement.scaleY);
  const size_t stride = static_cast<size_t>(image.width) * channels;
  const int red = channels == 1 ? 0 : 2, blue = 0, green = channels == 1 ? 0 : 1;
  const int order[3] = {red, green, blue};
  for (long y = 0; y < g.contentHeight; ++y) {
    const unsigned char* top = image.data + rows[y].first * stride;
    const unsigned char* bottom = image.data + rows[y].second * stride;
    const float wy = rows[y].weight;
    float* out = input + ((y + offsetY) * g.width + offsetX) * 3;
    for (long x = 0; x < g.contentWidth; ++x, out += 3) {
      const size_t left = static_cast<size_t>(columns[x].first) * channels;
      const size_t right = static_cast<size_t>(columns[x].second) * channels;
      const float wx = columns[x].weight;
      for (int c = 0; c < 3; ++c) {
        const int k = order[c];
        const float upper = top[left + k] + wx * (top[right + k] - top[left + k]);
        const float lower = bottom[left + k] + wx * (bottom[right + k] - bottom[left + k]);
        out[c] = (upper + wy * (lower - upper)) * (1.0f / 127.5f) - 1.0f;
      }
    }
  }
}

SeetaRect ToRect(const FaceCandidate& c) {
  const long left = std::lround(c.left), top = std::lround(c.top);
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(std::lround(c.right) - left),
          static_cast<int>(std::lround(c.bottom) - top)};
}

}  // namespace

struct FaceDetector::Impl {
  Graph graph;
  // The networks of the near and the far pass for the last image size, built
  // on first use; a new size replaces them (the near pass's network holds
  // 9 MB, a build takes about 2 ms).
  std::unique_ptr<XnnNetwork> nearPassNetwork, farPassNetwork;
  ThreadPool pool;  // of the near pass; none for one or two threads
  double minFaceSize = kDefaultMinFaceSize;
  double scoreThreshold = kDefaultScoreThreshold;
  double maxImageWidth = kDefaultMaxImageSide;
  double maxImageHeight = kDefaultMaxImageSide;
  bool videoStable = false;
  int threads = DefaultThreads();
  BoxSteadier steadier;
  std::vector<SeetaFaceInfo> faces;

  void Load(const std::string& path);
  void SetThreads(int count);
  XnnNetwork& NetworkFor(std::unique_ptr<XnnNetwork>& network, const PassGeometry& g, pthreadpool_t pool);
  std::vector<FaceCandidate> RunPass(const SeetaImageData& image, const PassGeometry& g, XnnNetwork& network) const;
  void Detect(const SeetaImageData& image);
};

void FaceDetector::Impl::Load(const std::string& path) {
  const FaceNetworkFiles files = ReadFaceModelFile(path, kModelKind);
  try {
    graph = ReadTfjsGraph(files.graphJson, files.weights, {kScoresNode, kBoxesNode});
    // Built now at the network's own size: a graph XNNPACK cannot run fails
    // here, not at the first detection.
    XnnNetwork check(graph, graph.nativeInput[1], graph.nativeInput[2], nullptr);
    const Shape scores = check.outputShape(0), boxes = check.outputShape(1);
    if (scores[3] != 1 || boxes[3] != 16 || scores[1] != boxes[1] || scores[2] != boxes[2]) {
      ThrowMalformedModel(path, kModelKind, "its face heads are not a score and 16 box values per anchor");
    }
  } catch (const std::runtime_error& error) {
    ThrowMalformedModel(path, kModelKind, error.what());
  }
}

void FaceDetector::Impl::SetThreads(int count) {
  threads = count;
  nearPassNetwork.reset();
  farPassNetwork.reset();
  // The far pass takes a thread of its own; the rest serve the near pass.
  pool.reset(threads > 2 ? pthreadpool_create(static_cast<size_t>(threads - 1)) : nullptr);
}

XnnNetwork& FaceDetector::Impl::NetworkFor(std::unique_ptr<XnnNetwork>& network, const PassGeometry& g,
                                           pthreadpool_t passPool) {
  if (network && network->inputShape()[1] == g.height && network->inputShape()[2] == g.width) return *network;
  network.reset();  // gone before its successor is built
  network = std::make_unique<XnnNetwork>(graph, g.height, g.width, passPool);
  return *network;
}

std::vector<FaceCandidate> FaceDetector::Impl::RunPass(const SeetaImageData& image, const PassGeometry& g,
                                                       XnnNetwork& network) const {
  FillInput(image, g, network.input());
  network.Run();
  const Shape& grid = network.outputShape(0);
  std::vector<FaceCandidate> found;
  DecodeFaces(network.output(0), network.output(1), grid[1], grid[2], static_cast<float>(g.height) / grid[1],
              static_cast<float>(scoreThreshold), g.placement, &found);
  return found;
}

void FaceDetector::Impl::Detect(const SeetaImageData& original) {
  // The network misses faces in strong noise: smooth it as much as measured.
  std::vector<unsigned char> smoothed;
  SeetaImageData image = original;
  const double sigma = SmoothingFor(EstimateNoise(original));
  if (sigma > 0.0) {
    GaussianBlur(original, sigma, &smoothed);
    image.data = smoothed.data();
  }
  const PassGeometry near(image, kNearScale), far(image, kFarScale);
  XnnNetwork& nearNetwork = NetworkFor(nearPassNetwork, near, pool.get());
  XnnNetwork& farNetwork = NetworkFor(farPassNetwork, far, nullptr);
  std::future<std::vector<FaceCandidate>> farPass;
  if (threads > 1) {
    try {
      farPass = std::async(std::launch::async, [&] { return RunPass(image, far, farNetwork); });
    } catch (const std::system_error&) {
      // No thread to be had: both passes run here.
    }
  }
  std::vector<FaceCandidate> found = RunPass(image, near, nearNetwork);
  const std::vector<FaceCandidate> farFound = farPass.valid() ? farPass.get() : RunPass(image, far, farNetwork);
  found.insert(found.end(), farFound.begin(), farFound.end());
  for (const FaceCandidate& c : MergeOverlapping(std::move(found), kMergeOverlap)) {
    const SeetaRect pos = ToRect(c);
    if (pos.width >= minFaceSize) faces.push_back({pos, c.score, {{c.eyes[0], c.eyes[1]}, {c.eyes[2], c.eyes[3]}}});
  }
  if (videoStable) steadier.Steady(image.width, image.height, faces);
}

FaceDetector::FaceDetector(const ModelSetting& setting) : impl_(std::make_unique<Impl>()) {
  impl_->Load(setting.model());
  impl_->SetThreads(impl_->threads);
}

FaceDetector::~FaceDetector() = default;

void FaceDetector::set(int property, double value) {
  switch (property) {
    case PROPERTY_MIN_FACE_SIZE: impl_->minFaceSize = value; break;
    case PROPERTY_THRESHOLD: impl_->scoreThreshold = value; break;
    case PROPERTY_MAX_IMAGE_WIDTH: impl_->maxImageWidth = value; break;
    case PROPERTY_MAX_IMAGE_HEIGHT: impl_->maxImageHeight = value; break;
    case PROPERTY_VIDEO_STABLE:
      impl_->videoStable = value != 0.0;
      if (!impl_->videoStable) impl_->steadier.Reset();
      break;
    case PROPERTY_NUMBER_THREADS:
      if (ThreadCount(value) != impl_->threads) impl_->SetThreads(ThreadCount(value));
      break;
    default: break;
  }
}

double FaceDetector::get(int property) const {
  switch (property) {
    case PROPERTY_MIN_FACE_SIZE: return impl_->minFaceSize;
    case PROPERTY_THRESHOLD: return impl_->scoreThreshold;
    case PROPERTY_MAX_IMAGE_WIDTH: return impl_->maxImageWidth;
    case PROPERTY_MAX_IMAGE_HEIGHT: return impl_->maxImageHeight;
    case PROPERTY_VIDEO_STABLE: return impl_->videoStable ? 1.0 : 0.0;
    case PROPERTY_NUMBER_THREADS: return impl_->threads;
    default: return 0.0;
  }
}

SeetaFaceInfoArray FaceDetector::detect(const SeetaImageData& image) {
  impl_->faces.clear();
  if (IsUsableImage(image)) impl_->Detect(image);
  return {impl_->faces.data(), static_cast<int>(impl_->faces.size())};
}

}  // namespace seeta
