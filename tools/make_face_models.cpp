// Makes the face models in a root directory, from TF.js graph models of the
// npm package the set-up caches (each a JSON graph and its weight shards),
// each written into one file of ours with its licence files beside it:
// - the detector model, MediaPipe's full-range face network;
// - the landmark model, MediaPipe's face-mesh network.
// Usage: make_face_models ROOT_DIR DETECTOR_JSON DETECTOR_NOTICE MESH_JSON MESH_NOTICE APACHE_LICENSE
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

// Each model file's name without its extension.
const char kDetectorModel[] = "com.qmz.facedet.model.dnn";
const char kLandmarkerModel[] = "com.qmz.landmark.model.68-81-97";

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

// The model file NAME.bin, with NAME.LICENSE (the package's licence) and
// NAME.NOTICE (the network's notice and its Apache licence) beside it.
void WriteModel(const fs::path& root, const std::string& name, const fs::path& graphPath, const fs::path& notice,
                const fs::path& apacheLicence) {
  const fs::path target = root / (name + ".bin");
  const fs::path temporary = TemporaryBeside(target);
  seeta::WriteFaceModelFile(temporary.string(), ReadNetwork(graphPath));
  fs::rename(temporary, target);
  WriteWhole(root / (name + ".LICENSE"), ReadWhole(graphPath.parent_path() / "LICENSE"));
  WriteWhole(root / (name + ".NOTICE"), ReadWhole(notice) + "\n" + ReadWhole(apacheLicence));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: %s ROOT_DIR DETECTOR_JSON DETECTOR_NOTICE MESH_JSON MESH_NOTICE APACHE_LICENSE\n",
                 argv[0]);
    return 2;
  }
  try {
    const fs::path root = argv[1];
    fs::create_directories(root);
    WriteModel(root, kDetectorModel, argv[2], argv[3], argv[6]);
    WriteModel(root, kLandmarkerModel, argv[4], argv[5], argv[6]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_face_models: %s\n", error.what());
    return 1;
  }
  return 0;
}
