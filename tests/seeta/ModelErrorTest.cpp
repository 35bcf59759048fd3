/*
 * Checks that the face detector and the landmarker refuse a bad model file by throwing a
 * std::logic_error whose text holds the file's path. One fixture helper makes files that are
 * missing, empty or otherwise no model, the other makes damaged or rewritten copies of a good
 * model. Both take the building step as a callback, so the same faults run against either network.
 * The bad files live in a folder of this process that SetUp makes and TearDown removes, and the
 * good models are only read.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include "seeta/FaceModelFile.h"
#include "seeta/SeetaFace.h"
#include "tests/seeta/FaceModels.h"

namespace fs = std::filesystem;

namespace {

// The first bytes of a file, written to target.
void CopyPrefix(const std::string& source, const std::string& target, std::streamsize bytes) {
  std::ifstream in(source, std::ios::binary);
  // The buffer has room for the whole request, but gcount() limits the write to what was read, so
  // a short source gives a short copy without trailing zeros.
  std::string data(static_cast<size_t>(bytes), '\0');
  in.read(&data[0], bytes);
  std::ofstream(target, std::ios::binary).write(data.data(), in.gcount());
}

void WriteText(const std::string& target, const std::string& text) {
  std::ofstream(target, std::ios::binary) << text;
}

struct Fault {
  const char* name;
  // Makes the faulty model at path for a model whose good copy is good.
  std::function<void(const std::string& path, const std::string& good)> make;
};

// Only the truncated case uses the good copy. The missing case does nothing, so it counts on
// nothing being at that path yet.
const Fault kFaults[] = {
    {"missing", [](const std::string&, const std::string&) {}},
    {"a directory", [](const std::string& path, const std::string&) { fs::create_directory(path); }},
    {"empty", [](const std::string& path, const std::string&) { WriteText(path, ""); }},
    {"text", [](const std::string& path, const std::string&) { WriteText(path, "not a model\n"); }},
    {"truncated",
     [](const std::string& path, const std::string& good) {
       // Half the model, but at most 1 << 20 = 1048576 bytes: a file of 600000 bytes is cut to
       // 300000, one of 10000000 to 1048576. The type is spelled out because the two arguments of
       // std::min differ in type.
       CopyPrefix(good, path, std::min<std::uintmax_t>(fs::file_size(good) / 2, 1 << 20));
     }},
};

class SeetaModelError : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(::testing::TempDir()) / ("seeta_models_" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Checks that building from each faulty file throws std::logic_error naming it.
  void ExpectEveryFaultNamed(const std::string& good,
                             const std::function<void(const std::string&)>& build) {
    int index = 0;
    for (const Fault& fault : kFaults) {
      // The number gives each fault its own path, model0.bin for the missing file, model1.bin for
      // the directory and so on.
      const std::string path = (folder_ / ("model" + std::to_string(index++) + ".bin")).string();
      fault.make(path, good);
      try {
        build(path);
        ADD_FAILURE() << fault.name << " model was accepted";
      } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find(path), std::string::npos)
            << fault.name << ": " << error.what();
      }
    }
  }

  void ExpectDamageNamed(const std::string& good, const std::string& op,
                         const std::function<void(const std::string&)>& build);

  fs::path folder_;
};

TEST_F(SeetaModelError, DetectorNamesEveryFaultyFile) {
  ExpectEveryFaultNamed(facephotos::DetectorModelPath(), [](const std::string& path) {
    seeta::FaceDetector detector{seeta::ModelSetting(path)};
  });
}

// Each network file checks its parts: a flipped byte anywhere is refused, and
// so is a whole file whose graph or weights the reader cannot build (an
// operation of the graph renamed).
void SeetaModelError::ExpectDamageNamed(const std::string& good, const std::string& op,
                                        const std::function<void(const std::string&)>& build) {
  const seeta::FaceNetworkFiles files = seeta::ReadFaceModelFile(good, "face model");
  const size_t size = static_cast<size_t>(fs::file_size(good));
  auto flipped = [&](size_t at) {
    return [&, at](const std::string& path) {
      fs::copy_file(good, path, fs::copy_options::overwrite_existing);
      std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
      file.seekg(static_cast<std::streamoff>(at));
      // Flipping one bit always changes the byte, say 0x41 to 0x61, and keeps the file's length.
      // Reading moved the position on by one, hence the seek back before the write.
      const char byte = static_cast<char>(file.get() ^ 0x20);
      file.seekp(static_cast<std::streamoff>(at));
      file.put(byte);
    };
  };
  auto rewritten = [&](std::string json, std::string weights) {
    return [json, weights](const std::string& path) { seeta::WriteFaceModelFile(path, {json, weights}); };
  };
  // The search text has no blanks, so it relies on compact JSON. For Relu the first "op":"Relu"
  // becomes "op":"Relu7"; the assertion stops a missing name before replace, which would throw on
  // npos.
  const std::string known = "\"op\":\"" + op + "\"";
  std::string unknownOp = files.graphJson;
  ASSERT_NE(unknownOp.find(known), std::string::npos) << op;
  unknownOp.replace(unknownOp.find(known), known.size(), "\"op\":\"" + op + "7\"");
  // Kept in a variable because the table stores only a pointer to its characters.
  const std::string unknownSaid = "\"" + op + "7\"";
  // said is what the message must hold besides the path, which ties the refusal to the kind of
  // damage done.
  const struct {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* said;
  } cases[] = {
      {"graph byte flipped", flipped(100), "damaged"},
      {"weights byte flipped", flipped(size - 100), "damaged"},
      {"unknown operation", rewritten(unknownOp, files.weights), unknownSaid.c_str()},
      {"weights cut", rewritten(files.graphJson, files.weights.substr(0, files.weights.size() / 2)), "weights end"},
      {"not a graph", rewritten("[1, 2]", files.weights), "graph"},
  };
  int index = 0;
  for (const auto& c : cases) {
    const std::string path = (folder_ / ("damaged" + std::to_string(index++) + ".bin")).string();
    c.make(path);
    try {
      build(path);
      ADD_FAILURE() << c.name << " model was accepted";
    } catch (const std::logic_error& error) {
      const std::string what = error.what();
      EXPECT_NE(what.find(path), std::string::npos) << c.name << ": " << what;
      EXPECT_NE(what.find(c.said), std::string::npos) << c.name << ": " << what;
    }
  }
}

// An assertion that fails inside the helper returns from the helper only, so the landmarker is
// still checked after the detector.
TEST_F(SeetaModelError, EachNetworkNamesDamagedFilesAndGraphsItCannotBuild) {
  ExpectDamageNamed(facephotos::DetectorModelPath(), "Relu", [](const std::string& path) {
    seeta::FaceDetector detector{seeta::ModelSetting(path)};
  });
  ExpectDamageNamed(facephotos::LandmarkerModelPath(), "Prelu", [](const std::string& path) {
    seeta::FaceLandmarker landmarker{seeta::ModelSetting(path)};
  });
}

TEST_F(SeetaModelError, LandmarkerNamesEveryFaultyFile) {
  ExpectEveryFaultNamed(facephotos::LandmarkerModelPath(), [](const std::string& path) {
    seeta::FaceLandmarker landmarker{seeta::ModelSetting(path)};
  });
}

// Each model's file is malformed for the other: the two must not be mixed up.
TEST(SeetaModelErrorSwap, EachModelRejectsTheOthersFile) {
  const std::string detectorFile = facephotos::DetectorModelPath();
  const std::string landmarkerFile = facephotos::LandmarkerModelPath();
  try {
    seeta::FaceLandmarker landmarker{seeta::ModelSetting(detectorFile)};
    ADD_FAILURE() << "the landmarker took the detector model";
  } catch (const std::logic_error& error) {
    EXPECT_NE(std::string(error.what()).find(detectorFile), std::string::npos) << error.what();
  }
  try {
    seeta::FaceDetector detector{seeta::ModelSetting(landmarkerFile)};
    ADD_FAILURE() << "the detector took the landmark model";
  } catch (const std::logic_error& error) {
    EXPECT_NE(std::string(error.what()).find(landmarkerFile), std::string::npos) << error.what();
  }
}

}  // namespace
