// Speed and reach of the face library: detection per detection image on one
// thread and on the default threads, landmarks per face, the smallest face
// found as each face of the test photos shrinks, the false faces on the way,
// and the score margin the threshold sits in.
// Usage: seeta_bench [runs]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "seeta/BoxSteadier.h"
#include "seeta/SeetaFace.h"
#include "tests/seeta/FacePhotos.h"

using facephotos::Photo;

namespace {

struct NamedImage {
  std::string name;
  Photo photo;
};

double MedianMs(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Processor time of the calling thread: on a machine other processes load,
// what one run costs one core, less the time the thread waited for it.
double MedianCpuMs(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const double start = ThreadCpuMs();
    work();
    times.push_back(ThreadCpuMs() - start);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

std::vector<SeetaFaceInfo> Detect(seeta::FaceDetector& detector, const Photo& photo) {
  const SeetaFaceInfoArray found = detector.detect(photo.View());
  return std::vector<SeetaFaceInfo>(found.data, found.data + found.size);
}

// The 4:3 top part of a portrait, reduced to 320 x 240 as the tracker reduces.
Photo Detection320(const Photo& portrait) {
  const int height = portrait.width * 3 / 4;
  return facephotos::Resize(facephotos::Place(portrait, portrait.width, height, 0, 0), 320, 240);
}

std::vector<NamedImage> DetectionImages() {
  const Photo group = facephotos::LoadBgr("group.png");
  return {
      {"astronaut 320x240", Detection320(facephotos::LoadBgr("astronaut.png"))},
      {"hopper 320x240", Detection320(facephotos::LoadBgr("hopper.png"))},
      {"group 426x240", facephotos::Resize(group, 426, 240)},
      {"coffee 360x240", facephotos::Resize(facephotos::LoadBgr("coffee.png"), 360, 240)},
      {"chelsea 360x240", facephotos::Resize(facephotos::LoadBgr("chelsea.png"), 360, 240)},
  };
}

// Runs of the images in turn, so that a change of the machine's load touches
// every figure alike.
void BenchDetection(seeta::FaceDetector& detector, const std::vector<NamedImage>& images, int runs) {
  const int defaultThreads = static_cast<int>(detector.get(seeta::FaceDetector::PROPERTY_NUMBER_THREADS));
  std::printf("\nDetection (minimum face 20, median of %d runs)\n", runs);
  const std::string threadsColumn = std::to_string(defaultThreads) + " threads";
  std::printf("  %-20s %6s %12s %12s %12s\n", "image", "faces", "1 thread", "(processor)", threadsColumn.c_str());
  for (const NamedImage& image : images) {
    const size_t faces = Detect(detector, image.photo).size();
    detector.set(seeta::FaceDetector::PROPERTY_NUMBER_THREADS, 1);
    Detect(detector, image.photo);
    const double single = MedianMs(runs, [&] { detector.detect(image.photo.View()); });
    const double singleCpu = MedianCpuMs(runs, [&] { detector.detect(image.photo.View()); });
    detector.set(seeta::FaceDetector::PROPERTY_NUMBER_THREADS, defaultThreads);
    Detect(detector, image.photo);
    const double threaded = MedianMs(runs, [&] { detector.detect(image.photo.View()); });
    std::printf("  %-20s %6zu %9.2f ms %9.2f ms %9.2f ms\n", image.name.c_str(), faces, single, singleCpu, threaded);
  }
}

void BenchLandmarks(seeta::FaceDetector& detector, const seeta::FaceLandmarker& landmarker,
                    const std::vector<NamedImage>& images, int runs) {
  std::printf("\nLandmarks, 81 points per face (median of %d runs): a face found (two network passes),\n"
              "a face followed from its previous crop (one pass)\n", runs);
  std::vector<SeetaPointF> points(landmarker.number());
  for (const NamedImage& image : images) {
    for (const SeetaFaceInfo& face : Detect(detector, image.photo)) {
      seeta::FaceCrop crop;
      const double found = MedianMs(runs, [&] { landmarker.mark(image.photo.View(), face, points.data(), &crop); });
      const double followed = MedianMs(runs, [&] { landmarker.mark(image.photo.View(), crop, points.data()); });
      std::printf("  %-20s face %3dx%-3d %6.2f ms %6.2f ms\n", image.name.c_str(), face.pos.width,
                  face.pos.height, found, followed);
    }
  }
}

struct Portrait {
  const char* name;
  int faceWidth;  // of the face's box in the photo
  int faceX, faceY;  // the box's centre
};
const Portrait kPortraits[] = {{"astronaut.png", 75, 168, 93}, {"hopper.png", 155, 194, 176}};

struct Reach {
  int smallestBox = 0;       // narrowest box found before the first miss
  int firstMissFace = 0;     // face width at the first miss
  double lowestScore = 1e9;  // of the faces found down to the first miss
};

// Shrinks a portrait step by step on a 320 x 240 canvas until its face is no
// longer found, from a face 100 pixels wide down.
Reach MeasureReach(seeta::FaceDetector& detector, const Portrait& portrait) {
  const Photo photo = facephotos::LoadBgr(portrait.name);
  Reach reach;
  for (int target = std::min(portrait.faceWidth, 100); target >= 8; --target) {
    const double scale = static_cast<double>(target) / portrait.faceWidth;
    const Photo small = facephotos::Shrink(photo, static_cast<int>(photo.width * scale),
                                           static_cast<int>(photo.height * scale));
    const int left = (320 - small.width) / 2;
    const Photo canvas = facephotos::Place(small, 320, 240, left, 0);
    const double faceX = left + portrait.faceX * scale;
    const double faceY = portrait.faceY * scale;
    int found = 0;
    for (const SeetaFaceInfo& face : Detect(detector, canvas)) {
      const double dx = face.pos.x + face.pos.width / 2.0 - faceX;
      const double dy = face.pos.y + face.pos.height / 2.0 - faceY;
      if (found == 0 && dx * dx + dy * dy < target * target / 4.0) {
        found = face.pos.width;
        reach.lowestScore = std::min(reach.lowestScore, static_cast<double>(face.score));
      }
    }
    if (found == 0) {
      reach.firstMissFace = target;
      return reach;
    }
    reach.smallestBox = found;
  }
  return reach;
}

void BenchSmallestFace(seeta::FaceDetector& detector) {
  std::printf("\nSmallest face found (portrait shrunk on a 320x240 canvas from 100 px down, minimum face 20)\n");
  for (const Portrait& portrait : kPortraits) {
    const Reach reach = MeasureReach(detector, portrait);
    std::printf("  %-14s smallest box %d px, first miss at a %d px face, lowest face score %.2f\n", portrait.name,
                reach.smallestBox, reach.firstMissFace, reach.lowestScore);
  }
}

struct FaceAt {
  double x, y, width;  // centre and width, photo pixels
};

// Every face of the test photos (found at the photo's own size) shrunk to
// each width and centred on a 320 x 240 image: how many are found, and boxes
// that lie on no face of the photo, at a minimum face size.
void BenchShrinkSweep(seeta::FaceDetector& detector, int minFace) {
  detector.set(seeta::FaceDetector::PROPERTY_MIN_FACE_SIZE, minFace);
  const int widths[] = {200, 160, 120, 100, 80, 60, 48, 40, 32, 28, 24, 20, 18, 16, 14, 12};
  struct Source {
    Photo photo;
    std::vector<FaceAt> faces;
  };
  std::vector<Source> sources;
  size_t total = 0;
  for (const char* name : {"astronaut.png", "hopper.png", "group.png"}) {
    Source s{facephotos::LoadBgr(name), {}};
    for (const SeetaFaceInfo& f : Detect(detector, s.photo)) {
      s.faces.push_back({f.pos.x + f.pos.width / 2.0, f.pos.y + f.pos.height / 2.0, double(f.pos.width)});
    }
    total += s.faces.size();
    sources.push_back(std::move(s));
  }
  std::printf("\nShrink sweep: each of the %zu photo faces centred on a 320x240 image at each width, minimum face %d\n",
              total, minFace);
  std::printf("  %8s %8s %8s\n", "face px", "found", "false");
  int smallestAll = 0, smallestAny = 0, falseFaces = 0;
  for (int width : widths) {
    size_t found = 0;
    int falseHere = 0;
    for (const Source& s : sources) {
      for (const FaceAt& face : s.faces) {
        const double scale = width / face.width;
        const int w = std::max(1, static_cast<int>(std::lround(s.photo.width * scale)));
        const int h = std::max(1, static_cast<int>(std::lround(s.photo.height * scale)));
        const int left = static_cast<int>(std::lround(160 - face.x * scale));
        const int top = static_cast<int>(std::lround(120 - face.y * scale));
        const Photo image = facephotos::Place(facephotos::Shrink(s.photo, w, h), 320, 240, left, top);
        bool hit = false;
        for (const SeetaFaceInfo& box : Detect(detector, image)) {
          const double bx = box.pos.x + box.pos.width / 2.0, by = box.pos.y + box.pos.height / 2.0;
          bool onAFace = false;
          for (const FaceAt& other : s.faces) {
            const double ox = left + other.x * scale, oy = top + other.y * scale, ow = other.width * scale;
            if (std::hypot(bx - ox, by - oy) < ow / 2) {
              onAFace = true;
              if (&other == &face) hit = true;
            }
          }
          if (!onAFace) ++falseHere;
        }
        found += hit;
      }
    }
    falseFaces += falseHere;
    if (found == total) smallestAll = width;
    if (found > 0) smallestAny = width;
    std::printf("  %8d %5zu/%zu %8d\n", width, found, total, falseHere);
  }
  std::printf("  smallest width with every face found: %d px; with any: %d px; false faces in all: %d\n",
              smallestAll, smallestAny, falseFaces);
  detector.set(seeta::FaceDetector::PROPERTY_MIN_FACE_SIZE, 20);
}

bool Overlaps(const SeetaRect& box, const std::vector<SeetaFaceInfo>& faces) {
  return std::any_of(faces.begin(), faces.end(), [&](const SeetaFaceInfo& face) {
    return seeta::BoxOverlap(box, face.pos) > 0.0;
  });
}

// Scores over the detection images at 100% to 50% of their size: the lowest
// of the faces the threshold keeps, and the highest of every other box the
// network scores above 0.01.
void BenchScoreMargin(seeta::FaceDetector& detector, const std::vector<NamedImage>& images) {
  const double threshold = detector.get(seeta::FaceDetector::PROPERTY_THRESHOLD);
  double lowestFace = 1e9;
  double highestOther = 0.0;
  for (const NamedImage& image : images) {
    for (int percent = 100; percent >= 50; percent -= 10) {
      const Photo scaled = facephotos::Shrink(image.photo, image.photo.width * percent / 100,
                                              image.photo.height * percent / 100);
      detector.set(seeta::FaceDetector::PROPERTY_THRESHOLD, threshold);
      const std::vector<SeetaFaceInfo> faces = Detect(detector, scaled);
      for (const SeetaFaceInfo& face : faces) lowestFace = std::min(lowestFace, double{face.score});
      detector.set(seeta::FaceDetector::PROPERTY_THRESHOLD, 0.01);
      for (const SeetaFaceInfo& box : Detect(detector, scaled)) {
        if (!Overlaps(box.pos, faces)) highestOther = std::max(highestOther, double{box.score});
      }
    }
  }
  detector.set(seeta::FaceDetector::PROPERTY_THRESHOLD, threshold);
  std::printf("\nScores over the detection images at 100%% to 50%% size: lowest face %.2f, "
              "highest other box %.2f, threshold %.2f\n",
              lowestFace, highestOther, threshold);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
  const std::string root = QMZ_DEMO_ROOT "/";
  const auto loadStart = std::chrono::steady_clock::now();
  seeta::FaceDetector detector(seeta::ModelSetting(root + "com.qmz.facedet.model.dnn.bin"));
  const auto detectorLoaded = std::chrono::steady_clock::now();
  seeta::FaceLandmarker landmarker(seeta::ModelSetting(root + "com.qmz.landmark.model.68-81-97.bin"));
  const auto landmarkerLoaded = std::chrono::steady_clock::now();
  std::printf("Model loading: detector %.1f ms, landmarker %.1f ms\n",
              std::chrono::duration<double, std::milli>(detectorLoaded - loadStart).count(),
              std::chrono::duration<double, std::milli>(landmarkerLoaded - detectorLoaded).count());

  const std::vector<NamedImage> images = DetectionImages();
  BenchDetection(detector, images, runs);
  BenchLandmarks(detector, landmarker, images, runs);
  BenchSmallestFace(detector);
  BenchShrinkSweep(detector, 20);
  BenchShrinkSweep(detector, 0);
  BenchScoreMargin(detector, images);
  return 0;
}
