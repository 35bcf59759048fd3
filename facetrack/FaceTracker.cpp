#include "facetrack/FaceTracker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <future>
#include <system_error>

#include "facetrack/HeadPose.h"
#include "facetrack/LandmarkSets.h"
#include "gpuimg/ZemImgUtil.h"
#include "seeta/SeetaFace.h"

namespace {

constexpr int kLandmarkCount = 81;
constexpr float kMatchingOverlap = 0.5f;
constexpr double kVideoStableOn = 1.0;

std::unique_ptr<FaceTrack> CopyForHistory(const FaceTrack& t) {
  auto copy = std::make_unique<FaceTrack>();
  copy->landmarks81 = t.landmarks81;
  copy->landmarks68 = t.landmarks68;
  copy->rawPoints = t.rawPoints;
  copy->rect = t.rect;
  copy->unscaledLandmarks68 = t.unscaledLandmarks68;
  copy->unscaledRect = t.unscaledRect;
  copy->meshCrop = t.meshCrop;
  return copy;
}

// Whether the crop around a face's previous mesh still fits the face's new
// box: a face that moved far, or a crop from an image of another size, is
// cropped from the box again.
bool CropStillHoldsBox(const seeta::FaceCrop& crop, const SeetaRect& box) {
  const double size = std::max(box.width, box.height);
  const double apart = std::hypot(crop.centreX - (box.x + 0.5 * box.width), crop.centreY - (box.y + 0.5 * box.height));
  return size > 0.0 && apart < 0.25 * size && crop.side > 1.0 * size && crop.side < 2.5 * size;
}

FaceRect ToFaceRect(const SeetaRect& box) { return {box.x, box.y, box.width, box.height}; }

// The detection image: the frame reduced (or copied) and in BGR order, which
// the face library takes.
void MakeDetectionImage(const ZemImgUtil::Mat& frame, const DetectionReduction& reduction, ZemImgUtil::Mat* out) {
  if (reduction.factor == 1.0f) {
    out->Create(frame.rows, frame.cols, frame.type, frame.data);
  } else {
    out->Create(reduction.rows, reduction.cols, 2);
    ZemImgUtil::ResizeNearest(frame.data, out->data, frame.cols, frame.rows, reduction.cols, reduction.rows, 3);
  }
  out->SwapRB();
}

}  // namespace

DetectionReduction DetectionReductionFor(int rows, int cols) {
  const int maxSide = cols > rows ? cols : rows;
  const int minSide = cols > rows ? rows : cols;
  const float a = static_cast<float>(maxSide) / 320.0f;
  const float b = static_cast<float>(minSide) / 240.0f;
  float f = a > b ? b : a;
  if (f < 1.0f) f = 1.0f;
  return {f, static_cast<int>(static_cast<float>(rows) / f), static_cast<int>(static_cast<float>(cols) / f)};
}

FaceTracker::FaceTracker()
    : minFaceSize(20), outputScale(1.0f), poseRegression(15, 3, 4, g_poseRegressionTable) {
  std::memcpy(poseLandmarkIndices, g_poseLandmarkIndices, sizeof poseLandmarkIndices);
}

FaceTracker::~FaceTracker() { DeleteTracks(&history); }

bool FaceTracker::LoadModels(const std::string& rootDirectory) {
  const seeta::ModelSetting detectorModel(rootDirectory + "com.qmz.facedet.model.dnn.bin", seeta::DEVICE_CPU, 0);
  const seeta::ModelSetting landmarkerModel(rootDirectory + "com.qmz.landmark.model.68-81-97.bin", seeta::DEVICE_CPU,
                                            0);
  detector = std::make_unique<seeta::FaceDetector>(detectorModel);
  landmarker = std::make_unique<seeta::FaceLandmarker>(landmarkerModel);
  detector->set(seeta::FaceDetector::PROPERTY_VIDEO_STABLE, kVideoStableOn);
  return true;
}

void FaceTracker::DeleteTracks(FaceTrackList* tracks) { tracks->clear(); }

int FaceTracker::Track(const ZemImgUtil::Mat* frame, FaceTrackList* tracks, float scale) {
  // Without models, or without pixels, there is nothing to detect.
  if (!detector || !landmarker || frame->rows <= 0 || frame->cols <= 0) {
    DeleteTracks(tracks);
    return 0;
  }
  const DetectionReduction reduction = DetectionReductionFor(frame->rows, frame->cols);
  outputScale = reduction.factor * scale;
  MakeDetectionImage(*frame, reduction, &detectionImage_);
  detector->set(seeta::FaceDetector::PROPERTY_MIN_FACE_SIZE, static_cast<double>(minFaceSize));
  return TrackFaces(&detectionImage_, tracks);
}

void FaceTracker::MatchWithHistory(FaceTrack* track) const {
  float best = 0.0f;
  const FaceTrack* match = nullptr;
  for (const auto& previous : history) {
    const float overlap = track->rect.IoU(previous->unscaledRect);
    if (overlap > best) {
      best = overlap;
      match = previous.get();
    }
  }
  if (best <= kMatchingOverlap) return;
  track->landmarks68 = match->landmarks68;
  track->landmarks81 = match->landmarks81;
  track->rawPoints = match->rawPoints;
  track->meshCrop = match->meshCrop;
  track->isNew = false;
  std::printf("size= %d\n", static_cast<int>(track->rawPoints.size()));
}

bool FaceTracker::MarkFace(const SeetaImageData& image, const SeetaFaceInfo& face, FaceTrack* t,
                           const std::vector<EarlyMark>& early) const {
  const int count = landmarker->number();
  if (count != kLandmarkCount) return false;
  std::vector<SeetaPointF> points(count);
  const seeta::FaceCrop previousCrop = t->meshCrop;
  bool isFace = false;
  const bool followed = !t->isNew && CropStillHoldsBox(previousCrop, face.pos);
  if (followed) {
    const auto same = std::find_if(early.begin(), early.end(), [&](const EarlyMark& e) {
      return e.crop.centreX == previousCrop.centreX && e.crop.centreY == previousCrop.centreY &&
             e.crop.side == previousCrop.side && e.crop.angle == previousCrop.angle;
    });
    if (same != early.end()) {
      const CropMark& m = same->result.get();
      points = m.points;
      t->meshCrop = m.next;
      isFace = m.isFace;
    } else {
      isFace = landmarker->mark(image, previousCrop, points.data(), &t->meshCrop);
    }
  }
  // A face lost from its previous crop is looked for again around its box.
  if (!isFace) isFace = landmarker->mark(image, face, points.data(), &t->meshCrop);
  // A box whose crop the network does not take for a face is not one.
  if (!isFace) return false;
  const SeetaRect& box = face.pos;

  std::vector<SeetaPointF> previous;
  previous.swap(t->rawPoints);
  if (!t->isNew) SmoothLandmarks(previous, points);
  t->rawPoints = std::move(points);
  Reorder81Points(t->rawPoints, &t->landmarks81);
  Build68PointsFrom81(t->rawPoints, &t->landmarks68);
  // A square of the detected width: the detected height is not kept.
  t->rect = {box.x, box.y, box.width, box.width};
  EstimateHeadPose(t->landmarks68, t->pose);
  t->ScaleBy(outputScale);
  return true;
}

seeta::ImageData& FaceTracker::FaceLibraryImageFor(const ZemImgUtil::Mat& bgr) {
  if (faceLibraryImage_) {
    const SeetaImageData kept = *faceLibraryImage_;
    if (kept.width == bgr.cols && kept.height == bgr.rows && kept.channels == bgr.channels) return *faceLibraryImage_;
  }
  faceLibraryImage_.reset();
  faceLibraryImage_ = std::make_unique<seeta::ImageData>(bgr.cols, bgr.rows, bgr.channels);
  return *faceLibraryImage_;
}

std::vector<FaceTracker::EarlyMark> FaceTracker::MarkFollowedFacesEarly(const SeetaImageData& image) const {
  std::vector<EarlyMark> early;
  if (landmarker->number() != kLandmarkCount) return early;
  for (const auto& previous : history) {
    const seeta::FaceCrop crop = previous->meshCrop;
    if (!(crop.side > 0.0)) continue;
    try {
      // The view by value: it may be a temporary of the caller's image.
      early.push_back({crop, std::async(std::launch::async, [this, image, crop] {
                               CropMark m;
                               m.points.resize(kLandmarkCount);
                               m.isFace = landmarker->mark(image, crop, m.points.data(), &m.next);
                               return m;
                             }).share()});
    } catch (const std::system_error&) {
      // No thread to be had: the face is marked after detection.
    }
  }
  return early;
}

std::vector<char> FaceTracker::MarkFaces(const SeetaImageData& image, const SeetaFaceInfoArray& faces,
                                         const FaceTrackList& tracks, const std::vector<EarlyMark>& early) const {
  std::vector<char> marked(static_cast<size_t>(faces.size), 0);
  auto mark = [&](int i) { marked[i] = MarkFace(image, faces.data[i], tracks[i].get(), early); };
  // Each face on a thread of its own, the first on this one: every face of a
  // frame costs about as much as one.
  std::vector<std::future<void>> others;
  for (int i = 1; i < faces.size; ++i) {
    try {
      others.push_back(std::async(std::launch::async, mark, i));
    } catch (const std::system_error&) {
      mark(i);  // no thread to be had
    }
  }
  if (faces.size > 0) mark(0);
  for (std::future<void>& other : others) other.get();
  return marked;
}

int FaceTracker::TrackFaces(const ZemImgUtil::Mat* bgr, FaceTrackList* tracks) {
  DeleteTracks(tracks);
  seeta::ImageData& image = FaceLibraryImageFor(*bgr);
  std::memcpy(image.data(), bgr->data, image.size());
  // The faces followed from the previous detection are marked from their
  // crops while the detector runs; a face found again takes its result.
  const std::vector<EarlyMark> early = MarkFollowedFacesEarly(image);
  const SeetaFaceInfoArray faces = detector->detect(image);
  if (faces.size == 0) DeleteTracks(&history);
  std::printf("222 size= %d\n", static_cast<int>(history.size()));

  for (int i = 0; i < faces.size; ++i) {
    auto t = std::make_unique<FaceTrack>();
    t->rect = ToFaceRect(faces.data[i].pos);
    t->isNew = true;
    MatchWithHistory(t.get());
    tracks->push_back(std::move(t));
  }
  DeleteTracks(&history);

  const std::vector<char> marked = MarkFaces(image, faces, *tracks, early);
  for (int i = 0; i < faces.size; ++i) {
    if (marked[i]) history.push_back(CopyForHistory(*(*tracks)[i]));
  }
  std::printf("111 size= %d\n", static_cast<int>(history.size()));
  return static_cast<int>(history.size());
}
