// Loading the two models at initialisation: a missing file surfaces as the
// face library's std::logic_error naming it, before any flag is set, and a
// later attempt replaces what the failed one built.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "sdk/QMZARSDK.h"
#include "sdk/SdkGlobals.h"
#include "tests/facetrack/FaceTestSupport.h"

namespace {

namespace fs = std::filesystem;

// A root holding the detector model only.
std::string RootWithDetectorOnly() {
  const fs::path root = fs::temp_directory_path() / ("qmz-detector-only-" + std::to_string(::getpid()));
  fs::create_directories(root);
  fs::copy_file(fs::path(QMZ_DEMO_ROOT) / "com.qmz.facedet.model.dnn.bin", root / "com.qmz.facedet.model.dnn.bin",
                fs::copy_options::overwrite_existing);
  return root.string();
}

std::string InitialisationError() {
  try {
    QMZARSDKInitialization("", "", "");
  } catch (const std::logic_error& error) {
    return error.what();
  }
  return "";
}

TEST(ModelLoading, AMissingModelThrowsAndTheCallMayBeTriedAgain) {
  const std::string partial = RootWithDetectorOnly();
  QMZARSDKSetRootDirectory(partial.c_str());
  EXPECT_NE(InitialisationError().find("com.qmz.landmark.model.68-81-97.bin"), std::string::npos);
  EXPECT_FALSE(g_bInitialized);
  EXPECT_TRUE(g_faceTracker.detector);  // built before the landmarker failed
  EXPECT_FALSE(g_faceTracker.landmarker);

  // Half the models find nothing, and break nothing.
  ZemImgUtil::Mat photo;
  facetest::LoadPhoto(QMZ_FACES_DIR "/hopper.png", &photo);
  EXPECT_EQ(g_faceTracker.Track(&photo, &g_faceTracks, 1.0f), 0);
  EXPECT_TRUE(g_faceTracks.empty());

  QMZARSDKSetRootDirectory(QMZ_DEMO_ROOT);
  EXPECT_EQ(InitialisationError(), "");
  EXPECT_TRUE(g_bInitialized);
  EXPECT_TRUE(g_faceTracker.landmarker);
  EXPECT_EQ(g_faceTracker.Track(&photo, &g_faceTracks, 1.0f), 1);
  fs::remove_all(partial);
}

TEST(ModelLoading, AMissingRootNamesTheDetectorModel) {
  QMZARSDKSetRootDirectory("/nonexistent-qmz-root");
  EXPECT_NE(InitialisationError().find("/nonexistent-qmz-root/com.qmz.facedet.model.dnn.bin"), std::string::npos);
  EXPECT_FALSE(g_faceTracker.detector);
  EXPECT_FALSE(g_bInitialized);
}

}  // namespace
