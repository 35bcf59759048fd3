// The face tracker: finds the faces of a frame on a reduced copy, matches them
// with the previous detection's, marks and steadies their landmarks, derives
// the landmark sets and the head pose, and scales all back to frame pixels.
#pragma once
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "facetrack/FaceTrack.h"
#include "gpuimg/ZemImgMat.h"

namespace seeta {
class FaceDetector;
class FaceLandmarker;
class ImageData;
}  // namespace seeta

// How a frame is reduced for detection: until its longer side is 320 or its
// shorter side 240, whichever needs the smaller reduction; never enlarged.
struct DetectionReduction {
  float factor;  // frame pixels per detection-image pixel, at least 1
  int rows;
  int cols;
};
DetectionReduction DetectionReductionFor(int rows, int cols);

class FaceTracker {
 public:
  FaceTracker();
  ~FaceTracker();
  FaceTracker(const FaceTracker&) = delete;
  FaceTracker& operator=(const FaceTracker&) = delete;

  // Builds the detector and the landmarker from the two model files below
  // rootDirectory (which ends in "/"). A missing or unreadable file throws the
  // face library's std::logic_error; a later call replaces what was built.
  bool LoadModels(const std::string& rootDirectory);

  // Detects and tracks the faces of an 8-bit RGB frame into tracks, in the
  // detector's order; scale takes frame pixels to result pixels. Returns the
  // number of faces that received 81 landmarks; 0 before LoadModels.
  int Track(const ZemImgUtil::Mat* frame, FaceTrackList* tracks, float scale);

  // The part of Track after the detection image is made (8-bit BGR).
  int TrackFaces(const ZemImgUtil::Mat* bgr, FaceTrackList* tracks);

  // Destroys every track of the list and empties it.
  static void DeleteTracks(FaceTrackList* tracks);

  // Three angles in degrees from the seven pose points of a 68-point list in
  // detection-image pixels; an empty list leaves pose as it was.
  void EstimateHeadPose(const std::vector<float>& landmarks68, double pose[3]) const;

  std::unique_ptr<seeta::FaceDetector> detector;
  std::unique_ptr<seeta::FaceLandmarker> landmarker;
  int32_t minFaceSize;
  float outputScale;
  FaceTrackList history;  // the previous detection's faces that had 81 landmarks
  ZemImgUtil::Mat poseRegression;
  int poseLandmarkIndices[7];

 private:
  // Takes the landmarks of the history entry that overlaps the box most, when
  // that overlap is above one half.
  void MatchWithHistory(FaceTrack* track) const;
  // The landmarker's answer for one crop.
  struct CropMark {
    std::vector<SeetaPointF> points;
    seeta::FaceCrop next;
    bool isFace = false;
  };
  // A crop of a face of the history, marked on a thread of its own.
  struct EarlyMark {
    seeta::FaceCrop crop;
    std::shared_future<CropMark> result;
  };
  // Starts marking every history face from its crop; the image's bytes must
  // stay until the marks are taken.
  std::vector<EarlyMark> MarkFollowedFacesEarly(const SeetaImageData& image) const;
  // Marks, steadies and derives one face's points, taking an early mark of
  // the crop it follows from when there is one; false when the landmarker
  // gives other than 81 points or does not take the box for a face.
  bool MarkFace(const SeetaImageData& image, const SeetaFaceInfo& face, FaceTrack* track,
                const std::vector<EarlyMark>& early) const;
  // Marks every face into its track, the faces in parallel; per face whether
  // it was marked.
  std::vector<char> MarkFaces(const SeetaImageData& image, const SeetaFaceInfoArray& faces,
                              const FaceTrackList& tracks, const std::vector<EarlyMark>& early) const;
  // The face library's image of bgr's size, kept while that size holds.
  seeta::ImageData& FaceLibraryImageFor(const ZemImgUtil::Mat& bgr);

  // The detection image and the face library's copy of it, kept from one
  // detection to the next: frames of one size then allocate no image.
  ZemImgUtil::Mat detectionImage_;
  std::unique_ptr<seeta::ImageData> faceLibraryImage_;
};
