// Makes the two face models in a root directory: the detector model, dlib's
// built-in frontal face detector in dlib's serialisation (building it from
// dlib's embedded copy takes a good part of a second; loading the written file
// takes milliseconds), and the landmark model, a copy of dlib's 68-point
// shape model as Debian's libdlib-data installs it.
// Usage: make_face_models ROOT_DIR [SHAPE_MODEL]
#include <dlib/image_processing/frontal_face_detector.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

const char kDetectorFile[] = "com.qmz.facedet.model.dnn.bin";
const char kLandmarkerFile[] = "com.qmz.landmark.model.68-81-97.bin";
const char kDebianShapeModel[] = "/usr/share/dlib/shape_predictor_68_face_landmarks.dat";

// Writes beside the target and renames, so that an interrupted run never
// leaves a partial model that a build would take as up to date.
fs::path TemporaryBeside(const fs::path& target) { return target.string() + ".part"; }

void WriteDetector(const fs::path& target) {
  const fs::path temporary = TemporaryBeside(target);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + temporary.string());
    dlib::serialize(dlib::get_frontal_face_detector(), out);
    out.close();
    if (!out) throw std::runtime_error("cannot write " + temporary.string());
  }
  fs::rename(temporary, target);
}

void CopyShapeModel(const fs::path& source, const fs::path& target) {
  if (!fs::is_regular_file(source)) {
    throw std::runtime_error(source.string() + " is missing (Debian package libdlib-data)");
  }
  const fs::path temporary = TemporaryBeside(target);
  fs::copy_file(source, temporary, fs::copy_options::overwrite_existing);
  fs::rename(temporary, target);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s ROOT_DIR [SHAPE_MODEL]\n", argv[0]);
    return 2;
  }
  try {
    const fs::path root = argv[1];
    fs::create_directories(root);
    WriteDetector(root / kDetectorFile);
    CopyShapeModel(argc == 3 ? argv[2] : kDebianShapeModel, root / kLandmarkerFile);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_face_models: %s\n", error.what());
    return 1;
  }
  return 0;
}
