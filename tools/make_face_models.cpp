// Makes the face models in a root directory:
// - the detector model, MediaPipe's full-range face network as the TF.js graph
//   model of the npm package the set-up caches (its JSON graph and weight
//   shards), written into one file of ours with its licence files beside it;
// - the landmark model, a link to dlib's 68-point shape model as Debian's
//   libdlib-data installs it (99 MB, not copied into every build folder).
// Usage: make_face_models ROOT_DIR NETWORK_JSON NOTICE APACHE_LICENSE SHAPE_MODEL
#include <json/json.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

#include "seeta/FaceModelFile.h"

namespace fs = std::filesystem;

namespace {

const char kDetectorFile[] = "com.qmz.facedet.model.dnn.bin";
const char kDetectorLicence[] = "com.qmz.facedet.model.dnn.LICENSE";
const char kDetectorNotice[] = "com.qmz.facedet.model.dnn.NOTICE";
const char kLandmarkerFile[] = "com.qmz.landmark.model.68-81-97.bin";

// Written beside the target and renamed, so that an interrupted run never
// leaves a partial model that a build would take as up to date.
fs::path TemporaryBeside(const fs::path& target) { return target.string() + ".part"; }

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteWhole(const fs::path& target, const std::string& bytes) {
  const fs::path temporary = TemporaryBeside(target);
  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  if (!out) throw std::runtime_error("cannot write " + temporary.string());
  fs::rename(temporary, target);
}

// The graph and its weight shards, which the manifest names relative to it.
seeta::FaceNetworkFiles ReadNetwork(const fs::path& graphPath) {
  seeta::FaceNetworkFiles files;
  files.graphJson = ReadWhole(graphPath);
  Json::Value root;
  std::string errors;
  const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
  if (!reader->parse(files.graphJson.data(), files.graphJson.data() + files.graphJson.size(), &root, &errors)) {
    throw std::runtime_error(graphPath.string() + " is not JSON: " + errors);
  }
  for (const Json::Value& group : root["weightsManifest"]) {
    for (const Json::Value& shard : group["paths"]) {
      files.weights += ReadWhole(graphPath.parent_path() / shard.asString());
    }
  }
  return files;
}

void WriteDetector(const fs::path& root, const fs::path& graphPath) {
  const fs::path target = root / kDetectorFile;
  const fs::path temporary = TemporaryBeside(target);
  seeta::WriteFaceModelFile(temporary.string(), ReadNetwork(graphPath));
  fs::rename(temporary, target);
}

void WriteLicences(const fs::path& root, const fs::path& graphPath, const fs::path& notice,
                   const fs::path& apacheLicence) {
  WriteWhole(root / kDetectorLicence, ReadWhole(graphPath.parent_path() / "LICENSE"));
  WriteWhole(root / kDetectorNotice, ReadWhole(notice) + "\n" + ReadWhole(apacheLicence));
}

void LinkShapeModel(const fs::path& source, const fs::path& target) {
  if (!fs::is_regular_file(source)) {
    throw std::runtime_error(source.string() + " is missing (Debian package libdlib-data)");
  }
  const fs::path temporary = TemporaryBeside(target);
  fs::remove(temporary);
  fs::create_symlink(fs::absolute(source), temporary);
  fs::rename(temporary, target);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s ROOT_DIR NETWORK_JSON NOTICE APACHE_LICENSE SHAPE_MODEL\n", argv[0]);
    return 2;
  }
  try {
    const fs::path root = argv[1];
    fs::create_directories(root);
    WriteDetector(root, argv[2]);
    WriteLicences(root, argv[2], argv[3], argv[4]);
    LinkShapeModel(argv[5], root / kLandmarkerFile);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_face_models: %s\n", error.what());
    return 1;
  }
  return 0;
}
