// The face networks' model file (the detector's and the landmarker's): the
// network's TF.js graph (JSON) and its weights in one file, each part with
// its length and CRC-32, so that a damaged or cut file is told from a good
// one before anything is built.
#pragma once
#include <string>

namespace seeta {

struct FaceNetworkFiles {
  std::string graphJson;  // the TF.js graph model
  std::string weights;    // its weight shards, concatenated in manifest order
};

// Writes the model file; throws std::runtime_error when it cannot be written.
void WriteFaceModelFile(const std::string& path, const FaceNetworkFiles& files);

// Reads the model file; throws std::logic_error naming the file when it is
// missing, unreadable, cut or damaged.
FaceNetworkFiles ReadFaceModelFile(const std::string& path, const std::string& kind);

}  // namespace seeta
