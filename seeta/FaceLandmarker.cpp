// The landmarker: MediaPipe's face-mesh network (468 vertices from a 192 x 192
// crop) run by XNNPACK, its vertices turned into the 81-point layout.
#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "seeta/FaceCrop.h"
#include "seeta/FaceModelFile.h"
#include "seeta/ImageView.h"
#include "seeta/MeshLayout.h"
#include "seeta/ModelFile.h"
#include "seeta/SeetaFace.h"
#include "seeta/TfjsGraph.h"
#include "seeta/XnnNetwork.h"

namespace seeta {
namespace {

const char kModelKind[] = "face landmark model";
const char kMeshNode[] = "StatefulPartitionedCall/model_1/conv2d_21/BiasAdd";
const char kFaceFlagNode[] = "StatefulPartitionedCall/model_1/conv2d_31/BiasAdd";
constexpr size_t kMeshValues = 3 * kMeshVertexCount;
// Faces give logits far above 0, crops without a face -6 and below.
constexpr float kFaceFlagLogit = 0.0f;

using Mesh = std::vector<SeetaPointF>;

}  // namespace

struct FaceLandmarker::Impl {
  Graph graph;
  mutable std::mutex mutex;
  mutable std::vector<std::unique_ptr<XnnNetwork>> idle;  // guarded by mutex

  std::unique_ptr<XnnNetwork> Build() const {
    return std::make_unique<XnnNetwork>(graph, kCropSize, kCropSize, nullptr);
  }
  std::unique_ptr<XnnNetwork> Take() const;
  void GiveBack(std::unique_ptr<XnnNetwork> network) const;
  float Run(const float* input, float* mesh) const;
  // One pass on a crop: the vertices in image pixels (pixel centres at whole
  // numbers) and the face-flag logit.
  float MarkCrop(const SeetaImageData& image, const FaceCrop& crop, Mesh* mesh) const;
};

std::unique_ptr<XnnNetwork> FaceLandmarker::Impl::Take() const {
  {
    const std::lock_guard<std::mutex> lock(mutex);
    if (!idle.empty()) {
      std::unique_ptr<XnnNetwork> network = std::move(idle.back());
      idle.pop_back();
      return network;
    }
  }
  return Build();  // more faces at once than networks made so far
}

void FaceLandmarker::Impl::GiveBack(std::unique_ptr<XnnNetwork> network) const {
  const std::lock_guard<std::mutex> lock(mutex);
  idle.push_back(std::move(network));
}

float FaceLandmarker::Impl::Run(const float* input, float* mesh) const {
  std::unique_ptr<XnnNetwork> network = Take();
  std::copy(input, input + kCropSize * kCropSize * 3, network->input());
  network->Run();
  std::copy(network->output(0), network->output(0) + kMeshValues, mesh);
  const float logit = network->output(1)[0];
  GiveBack(std::move(network));
  return logit;
}

float FaceLandmarker::Impl::MarkCrop(const SeetaImageData& image, const FaceCrop& crop, Mesh* mesh) const {
  std::unique_ptr<XnnNetwork> network = Take();
  FillCropInput(image, crop, network->input());
  network->Run();
  const float* vertices = network->output(0);
  mesh->resize(kMeshVertexCount);
  for (int k = 0; k < kMeshVertexCount; ++k) {
    const SeetaPointF p = FromCrop(crop, vertices[3 * k], vertices[3 * k + 1]);
    (*mesh)[k] = {p.x - 0.5, p.y - 0.5};
  }
  const float logit = network->output(1)[0];
  GiveBack(std::move(network));
  return logit;
}

FaceLandmarker::FaceLandmarker(const ModelSetting& setting) : impl_(std::make_unique<Impl>()) {
  const std::string& path = setting.model();
  const FaceNetworkFiles files = ReadFaceModelFile(path, kModelKind);
  try {
    impl_->graph = ReadTfjsGraph(files.graphJson, files.weights, {kMeshNode, kFaceFlagNode});
    if (impl_->graph.nativeInput != Shape{1, kCropSize, kCropSize, 3}) {
      ThrowMalformedModel(path, kModelKind, "its input is not 192 x 192 RGB");
    }
    // One built now: a graph XNNPACK cannot run fails here. Faces marked at
    // once take more, built when first needed: a network costs about a
    // millisecond to build but 6 MB to keep.
    impl_->idle.push_back(impl_->Build());
    const Shape mesh = impl_->idle[0]->outputShape(0), flag = impl_->idle[0]->outputShape(1);
    if (mesh[0] * mesh[1] * mesh[2] * mesh[3] != kMeshValues || flag[0] * flag[1] * flag[2] * flag[3] != 1) {
      ThrowMalformedModel(path, kModelKind, "its heads are not 468 vertices and a face flag");
    }
  } catch (const std::runtime_error& error) {
    ThrowMalformedModel(path, kModelKind, error.what());
  }
}

FaceLandmarker::~FaceLandmarker() = default;

int FaceLandmarker::number() const { return kLayoutPointCount; }

float FaceLandmarker::runNetwork(const float* input, float* mesh) const { return impl_->Run(input, mesh); }

bool FaceLandmarker::mark(const SeetaImageData& image, const FaceCrop& crop, SeetaPointF* points,
                          FaceCrop* next) const {
  if (!IsUsableImage(image) || !(crop.side > 0.0) || !std::isfinite(crop.side) || !std::isfinite(crop.angle) ||
      !std::isfinite(crop.centreX) || !std::isfinite(crop.centreY)) {
    std::fill(points, points + kLayoutPointCount, SeetaPointF{0.0, 0.0});
    if (next) *next = FaceCrop{};
    return false;
  }
  Mesh mesh;
  const float logit = impl_->MarkCrop(image, crop, &mesh);
  Form81FromMesh(mesh.data(), points);
  if (next) *next = CropAroundMesh(mesh.data());
  return logit > kFaceFlagLogit;
}

bool FaceLandmarker::mark(const SeetaImageData& image, const SeetaFaceInfo& face, SeetaPointF* points,
                          FaceCrop* next) const {
  FaceCrop refined;
  // The face flag comes from the box's own crop: the refined crop is made
  // around whatever the first pass found.
  const bool isFace = mark(image, CropAroundBox(face), points, &refined);
  mark(image, refined, points, next);
  return isFace;
}

void FaceLandmarker::mark(const SeetaImageData& image, const SeetaRect& face, SeetaPointF* points) const {
  SeetaFaceInfo info{face, 0.0f, {{0.0, 0.0}, {0.0, 0.0}}};
  mark(image, info, points);
}

}  // namespace seeta
