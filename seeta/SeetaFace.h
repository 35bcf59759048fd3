// The face-analysis interface the tracker calls: a face detector and an
// 81-point landmarker, each built from one model file.
#pragma once
#include <memory>
#include <string>
#include <vector>

struct SeetaImageData {
  int width;
  int height;
  int channels;
  unsigned char* data;  // width x height x channels bytes, BGR, rows top first
};

struct SeetaRect {
  int x;
  int y;
  int width;
  int height;
};

struct SeetaPointF {
  double x;
  double y;
};

struct SeetaFaceInfo {
  SeetaRect pos;
  float score;
  // The detector's eye keypoints, the eye on the image's left first; both
  // zero when unknown.
  SeetaPointF eyes[2];
};

struct SeetaFaceInfoArray {
  const SeetaFaceInfo* data;
  int size;
};

namespace seeta {

enum Device { DEVICE_AUTO = 0, DEVICE_CPU = 1, DEVICE_GPU = 2 };

// Names a model file and the device it runs on.
class ModelSetting {
 public:
  ModelSetting(const std::string& model, int device = DEVICE_CPU, int id = 0)
      : model_(model), device_(device), id_(id) {}
  const std::string& model() const { return model_; }
  int device() const { return device_; }
  int id() const { return id_; }

 private:
  std::string model_;
  int device_;
  int id_;
};

// An image owning its bytes; converts to the plain view the detectors take.
class ImageData {
 public:
  ImageData(int width, int height, int channels)
      : bytes_(static_cast<size_t>(width) * height * channels),
        view_{width, height, channels, bytes_.data()} {}
  ImageData(const ImageData&) = delete;
  ImageData& operator=(const ImageData&) = delete;

  unsigned char* data() { return bytes_.data(); }
  size_t size() const { return bytes_.size(); }
  operator SeetaImageData() const { return view_; }

 private:
  std::vector<unsigned char> bytes_;
  SeetaImageData view_;
};

class FaceDetector {
 public:
  // Properties of set and get:
  // - minimum face size (default 20): no box narrower is reported; the
  //   network finds faces from about 16 pixels on;
  // - threshold (default 0.6): boxes whose face probability is below it are
  //   dropped;
  // - maximum image width and height (default 2000): kept, not used;
  // - video stable (default 0): when not 0, a box overlapping a box of the
  //   previous detection on an image of the same size is steadied toward it;
  // - number of threads (default 2, 1 on a single core): with more than one,
  //   the pass for faces that fill the image runs on a thread of its own and
  //   the rest share the main pass, the calling thread being one of them.
  enum Property {
    PROPERTY_MIN_FACE_SIZE = 0,
    PROPERTY_THRESHOLD = 1,
    PROPERTY_MAX_IMAGE_WIDTH = 2,
    PROPERTY_MAX_IMAGE_HEIGHT = 3,
    PROPERTY_VIDEO_STABLE = 4,
    PROPERTY_NUMBER_THREADS = 5,
  };

  // Loads the model file; throws std::logic_error naming the file when it is
  // missing, unreadable or malformed.
  explicit FaceDetector(const ModelSetting& setting);
  ~FaceDetector();
  FaceDetector(const FaceDetector&) = delete;
  FaceDetector& operator=(const FaceDetector&) = delete;

  void set(int property, double value);
  double get(int property) const;

  // Faces found in an 8-bit BGR image; valid until the next detect.
  SeetaFaceInfoArray detect(const SeetaImageData& image);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The square of the image a face is cropped from for the landmarker: centre
// and side in image pixels (pixel edges at whole numbers), turned by angle
// radians (clockwise on screen) so that the eye line is level in the crop.
struct FaceCrop {
  double centreX = 0.0, centreY = 0.0;
  double side = 0.0;
  double angle = 0.0;
};

class FaceLandmarker {
 public:
  // Loads the model file and builds the network; throws std::logic_error
  // naming the file when it is missing, unreadable or malformed.
  explicit FaceLandmarker(const ModelSetting& setting);
  ~FaceLandmarker();
  FaceLandmarker(const FaceLandmarker&) = delete;
  FaceLandmarker& operator=(const FaceLandmarker&) = delete;

  // Number of points mark writes per face.
  int number() const;
  // Marks number() points for the face box, cropped upright, into points
  // (pixel centres at whole numbers).
  void mark(const SeetaImageData& image, const SeetaRect& face, SeetaPointF* points) const;
  // Marks the face the detector found: a crop around its box turned to its
  // eyes, then a second crop around the first mesh. Returns false, with the
  // points still written, when the network does not take the crop for a face.
  // next, when given, receives the crop around the final mesh, which the
  // face's next frame may mark from.
  bool mark(const SeetaImageData& image, const SeetaFaceInfo& face, SeetaPointF* points,
            FaceCrop* next = nullptr) const;
  // Marks a face from a crop known to hold it (the previous frame's next):
  // one network pass.
  bool mark(const SeetaImageData& image, const FaceCrop& crop, SeetaPointF* points, FaceCrop* next = nullptr) const;

  // The network on one 192 x 192 RGB input of values in [0, 1], rows top
  // first: writes 468 vertices (x, y, z, in input pixels) into mesh and
  // returns the face-flag logit. Safe from several threads at once.
  float runNetwork(const float* input, float* mesh) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace seeta
