// The landmarker: dlib's 68-point shape model (an ensemble of regression
// trees) on the face box, turned into the 81-point layout.
#include <dlib/image_processing/shape_predictor.h>

#include <algorithm>
#include <memory>

#include "seeta/DlibImage.h"
#include "seeta/Landmarks81.h"
#include "seeta/ModelFile.h"
#include "seeta/SeetaFace.h"

namespace seeta {
namespace {

const char kModelKind[] = "face landmark model";

}  // namespace

struct FaceLandmarker::Impl {
  dlib::shape_predictor model;
};

FaceLandmarker::FaceLandmarker(const ModelSetting& setting) : impl_(std::make_unique<Impl>()) {
  const std::string& path = setting.model();
  std::ifstream in = OpenModelFile(path, kModelKind);
  try {
    dlib::deserialize(impl_->model, in);
  } catch (const std::exception& error) {
    ThrowMalformedModel(path, kModelKind, error.what());
  }
  if (impl_->model.num_parts() != kIbugPointCount) {
    ThrowMalformedModel(path, kModelKind,
                        "it marks " + std::to_string(impl_->model.num_parts()) +
                            " points, 68 expected");
  }
}

FaceLandmarker::~FaceLandmarker() = default;

int FaceLandmarker::number() const { return kLayoutPointCount; }

void FaceLandmarker::mark68(const SeetaImageData& image, const SeetaRect& face,
                            SeetaPointF* points) const {
  if (!IsUsableImage(image)) {
    std::fill(points, points + kIbugPointCount, SeetaPointF{0.0, 0.0});
    return;
  }
  dlib::array2d<unsigned char> gray;
  ToGray(image, gray);
  const dlib::rectangle box(face.x, face.y, face.x + face.width - 1, face.y + face.height - 1);
  const dlib::full_object_detection shape = impl_->model(gray, box);
  for (int k = 0; k < kIbugPointCount; ++k) {
    points[k] = {static_cast<double>(shape.part(k).x()), static_cast<double>(shape.part(k).y())};
  }
}

void FaceLandmarker::mark(const SeetaImageData& image, const SeetaRect& face,
                          SeetaPointF* points) const {
  SeetaPointF ibug[kIbugPointCount];
  mark68(image, face, ibug);
  Form81From68(ibug, points);
}

}  // namespace seeta
