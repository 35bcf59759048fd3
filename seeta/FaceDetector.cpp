// The face detector: dlib's HOG sliding-window face detector, run over an
// image pyramid that starts at twice the input size, so that faces down to
// about 36 pixels are found. The pyramid is split into bands that run on
// threads of their own, which keeps a 320 x 240 image within a few
// milliseconds.
#include <dlib/image_processing/object_detector.h>
#include <dlib/image_processing/scan_fhog_pyramid.h>
#include <dlib/image_transforms/interpolation.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "seeta/BoxSteadier.h"
#include "seeta/DlibImage.h"
#include "seeta/ModelFile.h"
#include "seeta/SeetaFace.h"

namespace seeta {
namespace {

using FhogScanner = dlib::scan_fhog_pyramid<dlib::pyramid_down<6>>;
using HogDetector = dlib::object_detector<FhogScanner>;

const char kModelKind[] = "face detector model";

// Detection scores are dlib's margins over each filter's own threshold. Over
// the bundled photographs, real faces of 36 pixels and more score 0.45 or
// higher and everything else (badges, patches, cat, cups, textures) -0.2 or
// lower; the bench measures both again.
constexpr double kDefaultScoreThreshold = 0.1;
constexpr double kDefaultMinFaceSize = 20.0;
constexpr double kDefaultMaxImageSide = 2000.0;

// Each pyramid level shrinks by 5/6, so the levels sit at 2 x (5/6)^k of the
// input size. Three bands of about equal work cover them: level 0; levels 1
// and 2; level 3 and every smaller one.
constexpr double kLevelStep = 5.0 / 6.0;
struct BandLayout {
  int firstLevel;
  unsigned long levels;  // 0: down to the smallest layer the model allows
};
constexpr std::array<BandLayout, 3> kBands = {{{0, 1}, {1, 2}, {3, 0}}};
constexpr double kLargestScale = 2.0;

struct Candidate {
  double score;
  dlib::rectangle box;  // input-image pixels
};

// One part of the pyramid with its own scanner, image and findings, so that
// bands can run at the same time.
struct ScaleBand {
  double scale = 1.0;  // of the band's first level against the input
  double smallestScale = 1.0;  // of its last level; 0 when it runs to the end
  FhogScanner scanner;
  dlib::array2d<unsigned char> image;
  std::vector<Candidate> found;
};

int DefaultThreads() {
  return std::thread::hardware_concurrency() < 2 ? 1 : static_cast<int>(kBands.size());
}

dlib::rectangle ToInputPixels(const dlib::rectangle& box, double scaleX, double scaleY) {
  return dlib::rectangle(std::lround(box.left() / scaleX), std::lround(box.top() / scaleY),
                         std::lround((box.right() + 1) / scaleX) - 1,
                         std::lround((box.bottom() + 1) / scaleY) - 1);
}

void CheckDetectorModel(const HogDetector& model, const std::string& path) {
  if (model.num_detectors() == 0) ThrowMalformedModel(path, kModelKind, "it holds no filter");
  const long dimensions = model.get_scanner().get_num_dimensions();
  for (unsigned long i = 0; i < model.num_detectors(); ++i) {
    if (model.get_w(i).size() <= dimensions) {
      ThrowMalformedModel(path, kModelKind, "a filter does not fit the detection window");
    }
  }
}

}  // namespace

struct FaceDetector::Impl {
  HogDetector model;
  std::array<std::unique_ptr<ScaleBand>, kBands.size()> bands;
  double minFaceSize = kDefaultMinFaceSize;
  double scoreThreshold = kDefaultScoreThreshold;
  double maxImageWidth = kDefaultMaxImageSide;
  double maxImageHeight = kDefaultMaxImageSide;
  bool videoStable = false;
  int threads = DefaultThreads();
  BoxSteadier steadier;
  dlib::array2d<unsigned char> gray;
  std::vector<SeetaFaceInfo> faces;

  void Load(const std::string& path);
  void MakeBands();
  bool BandNeeded(const ScaleBand& band) const;
  void Scan(ScaleBand& band) const;
  void ScanBands();
  std::vector<Candidate> KeepStrongest() const;
  void Detect(const SeetaImageData& image);
};

void FaceDetector::Impl::Load(const std::string& path) {
  std::ifstream in = OpenModelFile(path, kModelKind);
  try {
    dlib::deserialize(model, in);
  } catch (const std::exception& error) {
    ThrowMalformedModel(path, kModelKind, error.what());
  }
  CheckDetectorModel(model, path);
  MakeBands();
}

void FaceDetector::Impl::MakeBands() {
  for (size_t i = 0; i < kBands.size(); ++i) {
    auto band = std::make_unique<ScaleBand>();
    band->scanner.copy_configuration(model.get_scanner());
    band->scale = kLargestScale * std::pow(kLevelStep, kBands[i].firstLevel);
    if (kBands[i].levels > 0) {
      band->scanner.set_max_pyramid_levels(kBands[i].levels);
      band->smallestScale = band->scale * std::pow(kLevelStep, kBands[i].levels - 1);
    } else {
      band->smallestScale = 0.0;
    }
    bands[i] = std::move(band);
  }
}

// A band is skipped when even its smallest level finds only faces narrower
// than the minimum face size: large minimum sizes cost less.
bool FaceDetector::Impl::BandNeeded(const ScaleBand& band) const {
  if (band.smallestScale == 0.0) return true;
  const double window = model.get_scanner().get_detection_window_width();
  return window / band.smallestScale >= minFaceSize;
}

void FaceDetector::Impl::Scan(ScaleBand& band) const {
  band.found.clear();
  band.image.set_size(std::lround(gray.nr() * band.scale), std::lround(gray.nc() * band.scale));
  dlib::resize_image(gray, band.image);
  band.scanner.load(band.image);
  const double scaleX = static_cast<double>(band.image.nc()) / gray.nc();
  const double scaleY = static_cast<double>(band.image.nr()) / gray.nr();
  const long dimensions = band.scanner.get_num_dimensions();
  std::vector<std::pair<double, dlib::rectangle>> hits;
  for (unsigned long i = 0; i < model.num_detectors(); ++i) {
    const auto& filter = model.get_processed_w(i);
    const double filterThreshold = filter.w(dimensions);
    band.scanner.detect(filter.get_detect_argument(), hits, filterThreshold + scoreThreshold);
    for (const auto& hit : hits) {
      band.found.push_back({hit.first - filterThreshold, ToInputPixels(hit.second, scaleX, scaleY)});
    }
  }
}

void FaceDetector::Impl::ScanBands() {
  std::vector<ScaleBand*> needed;
  for (auto& band : bands) {
    band->found.clear();
    if (BandNeeded(*band)) needed.push_back(band.get());
  }
  // Bands 1 .. workers - 1 go to helper threads, the others run here.
  const size_t workers = std::min(needed.size(), static_cast<size_t>(threads));
  std::vector<std::future<void>> helpers;
  for (size_t i = 1; i < workers; ++i) {
    helpers.push_back(std::async(std::launch::async, [this, band = needed[i]] { Scan(*band); }));
  }
  for (size_t i = 0; i < needed.size(); ++i) {
    if (i == 0 || i >= workers) Scan(*needed[i]);
  }
  for (auto& helper : helpers) helper.get();
}

// Non-maximum suppression over all bands, as dlib does within one pyramid:
// strongest first, dropping boxes that overlap one already kept. Boxes
// narrower than the minimum face size go first, so that a face at the size
// limit keeps its wider box from the neighbouring level.
std::vector<Candidate> FaceDetector::Impl::KeepStrongest() const {
  std::vector<Candidate> all;
  for (const auto& band : bands) {
    for (const Candidate& c : band->found) {
      if (c.box.width() >= minFaceSize) all.push_back(c);
    }
  }
  std::stable_sort(all.begin(), all.end(),
                   [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
  const dlib::test_box_overlap& overlaps = model.get_overlap_tester();
  std::vector<Candidate> kept;
  for (const Candidate& c : all) {
    const bool suppressed = std::any_of(kept.begin(), kept.end(), [&](const Candidate& k) {
      return overlaps(k.box, c.box);
    });
    if (!suppressed) kept.push_back(c);
  }
  return kept;
}

void FaceDetector::Impl::Detect(const SeetaImageData& image) {
  ToGray(image, gray);
  ScanBands();
  for (const Candidate& c : KeepStrongest()) {
    const SeetaRect pos{static_cast<int>(c.box.left()), static_cast<int>(c.box.top()),
                        static_cast<int>(c.box.width()), static_cast<int>(c.box.height())};
    faces.push_back({pos, static_cast<float>(c.score)});
  }
  if (videoStable) steadier.Steady(image.width, image.height, faces);
}

FaceDetector::FaceDetector(const ModelSetting& setting) : impl_(std::make_unique<Impl>()) {
  impl_->Load(setting.model());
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
    case PROPERTY_NUMBER_THREADS: impl_->threads = std::max(1, static_cast<int>(value)); break;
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
