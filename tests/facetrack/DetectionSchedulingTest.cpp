// Detection scheduling: one thread per frame in modes 0 and 1, the persistent
// worker otherwise, the switch between them, and ending the worker at
// initialisation, clean-up and unload. Runs under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "facetrack/FaceDetection.h"
#include "sdk/QMZARSDK.h"
#include "sdk/SdkGlobals.h"
#include "tests/facetrack/FaceTestSupport.h"
#include "tests/support/GLTestSupport.h"

namespace {

// A worker cycle ends in a sleep of this length; it detects at most once in it.
constexpr auto kCycle = std::chrono::milliseconds(60);
// Generous: detection under ThreadSanitizer is many times slower.
constexpr double kPublishTimeout = 20.0;

// Collects until the worker has published faces (or none, as asked).
bool CollectUntil(bool faces) {
  return facetest::WaitFor(
      [&] {
        CollectFaceDetection();
        return g_bFacesDetected == faces;
      },
      kPublishTimeout);
}

class DetectionScheduling : public ::testing::Test {
 protected:
  void SetUp() override {
    facetest::LoadModels();
    facetest::LoadPhoto(QMZ_FACES_DIR "/astronaut.png", &face_);
    const std::vector<unsigned char> grey(static_cast<size_t>(face_.rows) * face_.cols * 3, 128);
    noFace_.Create(face_.rows, face_.cols, 2, grey.data());
  }

  // One frame of the road's detection hand-over, without the GL stages.
  static void DetectFrame(ZemImgUtil::Mat* frame) {
    DispatchFaceDetection(frame, 1.0f);
    CollectFaceDetection();
  }

  static size_t PublishedFaces() {
    EXPECT_EQ(g_faceLandmarks81.size(), g_faceLandmarks68.size());
    EXPECT_EQ(g_faceRects.size(), g_faceLandmarks68.size());
    EXPECT_EQ(g_facePoses.size(), g_faceLandmarks68.size());
    return g_faceLandmarks68.size();
  }

  ZemImgUtil::Mat face_;
  ZemImgUtil::Mat noFace_;
};

TEST_F(DetectionScheduling, PerFrameModesSeeEachFramesOwnFaces) {
  for (int mode : {0, 1}) {
    QMZARSDKSetOptimizationMode(mode);
    const std::string printed = testgl::CaptureStdout([&] {
      DetectFrame(&face_);
      EXPECT_TRUE(g_bFacesDetected);
      EXPECT_EQ(PublishedFaces(), 1u);
      DetectFrame(&noFace_);
      EXPECT_FALSE(g_bFacesDetected);
      EXPECT_EQ(PublishedFaces(), 0u);
      DetectFrame(&face_);
      EXPECT_EQ(PublishedFaces(), 1u);
    });
    EXPECT_EQ(facetest::CountDetections(printed), 3) << "mode " << mode;
    EXPECT_FALSE(g_bDetectionWorkerStarted);
  }
}

TEST_F(DetectionScheduling, WorkerResultsLagUntilItPublishes) {
  QMZARSDKSetOptimizationMode(2);
  DetectFrame(&face_);
  // The render thread did not wait: nothing is published yet.
  EXPECT_FALSE(g_bFacesDetected);
  EXPECT_EQ(PublishedFaces(), 0u);
  EXPECT_TRUE(g_bDetectionWorkerStarted);
  ASSERT_TRUE(CollectUntil(true));
  EXPECT_EQ(PublishedFaces(), 1u);
}

TEST_F(DetectionScheduling, WorkerDetectsThePostedFrameAgainAndHoldsItsPointsStill) {
  QMZARSDKSetOptimizationMode(2);
  DetectFrame(&face_);
  ASSERT_TRUE(CollectUntil(true));
  const FaceValueLists first = g_faceLandmarks68;
  // The host renders nothing more: the worker keeps detecting the last frame.
  // Watched cycle by cycle until it has detected twice more, however slow a
  // cycle is under a sanitizer on a busy machine.
  std::string printed;
  EXPECT_TRUE(facetest::WaitFor(
      [&] {
        printed += testgl::CaptureStdout([] { std::this_thread::sleep_for(kCycle); });
        return facetest::CountDetections(printed) >= 2;
      },
      kPublishTimeout));
  // Matched with its previous detection every time, never new.
  EXPECT_EQ(printed.find("222 size= 0"), std::string::npos);
  CollectFaceDetection();
  EXPECT_EQ(g_faceLandmarks68, first);
}

TEST_F(DetectionScheduling, SwitchingFromWorkerToPerFrameJoinsTheWorker) {
  QMZARSDKSetOptimizationMode(2);
  DetectFrame(&face_);
  ASSERT_TRUE(CollectUntil(true));

  QMZARSDKSetOptimizationMode(0);
  DetectFrame(&noFace_);
  EXPECT_FALSE(g_bDetectionWorkerStarted);
  EXPECT_FALSE(g_detectionThread->joinable());
  EXPECT_FALSE(g_bFacesDetected);  // this very frame's result
  const std::string printed = testgl::CaptureStdout([] { std::this_thread::sleep_for(3 * kCycle); });
  EXPECT_EQ(facetest::CountDetections(printed), 0);
}

TEST_F(DetectionScheduling, BackToTheWorkerFirstShowsTheLastResultsOfItsPreviousPeriod) {
  QMZARSDKSetOptimizationMode(2);
  DetectFrame(&face_);
  ASSERT_TRUE(CollectUntil(true));

  QMZARSDKSetOptimizationMode(0);
  DetectFrame(&noFace_);
  DetectFrame(&noFace_);
  EXPECT_FALSE(g_bFacesDetected);

  QMZARSDKSetOptimizationMode(2);
  DetectFrame(&noFace_);
  EXPECT_TRUE(g_bFacesDetected);  // the face of the first period
  EXPECT_EQ(PublishedFaces(), 1u);
  ASSERT_TRUE(CollectUntil(false));  // until the new worker publishes
  EXPECT_EQ(PublishedFaces(), 0u);
}

// The mode goes to 0 and back to 2 between frames, long enough for the worker
// to see it and end: the next frame starts a new worker.
TEST_F(DetectionScheduling, AWorkerThatEndedBetweenFramesIsStartedAgain) {
  QMZARSDKSetOptimizationMode(2);
  DetectFrame(&face_);
  ASSERT_TRUE(CollectUntil(true));

  QMZARSDKSetOptimizationMode(0);
  std::this_thread::sleep_for(3 * kCycle);
  QMZARSDKSetOptimizationMode(2);
  DetectFrame(&noFace_);
  EXPECT_TRUE(g_bDetectionWorkerStarted);
  EXPECT_TRUE(CollectUntil(false)) << "the new worker detects the newly posted frame";
}

TEST_F(DetectionScheduling, CollectionFollowsTheModeReadAtDispatch) {
  QMZARSDKSetOptimizationMode(0);
  DispatchFaceDetection(&face_, 1.0f);
  QMZARSDKSetOptimizationMode(2);  // from another thread, in the middle of a frame
  CollectFaceDetection();
  EXPECT_FALSE(g_detectionThread->joinable());
  EXPECT_TRUE(g_bFacesDetected);
  EXPECT_FALSE(g_bDetectionWorkerStarted);
}

TEST_F(DetectionScheduling, CleanUpEndsARunningWorkerBeforeDeletingTheTracks) {
  QMZARSDKSetOptimizationMode(2);
  DetectFrame(&face_);
  ASSERT_TRUE(CollectUntil(true));

  EXPECT_TRUE(QMZARSDKCleanUP());
  EXPECT_FALSE(g_bDetectionWorkerStarted);
  EXPECT_FALSE(g_detectionThread->joinable());
  EXPECT_TRUE(g_faceTracks.empty());
  const std::string printed = testgl::CaptureStdout([] { std::this_thread::sleep_for(3 * kCycle); });
  EXPECT_EQ(facetest::CountDetections(printed), 0);
  // The published results stay for the queries.
  std::vector<float> points(136);
  EXPECT_EQ(QMZARSDKGetFaceLandmarks(points.data()), 1);
}

// A host may render before it initialises: the worker then runs its cycles
// without models, and initialisation must end it before replacing them under
// it (ThreadSanitizer sees the race otherwise).
TEST(DetectionBeforeInitialisation, InitialisationEndsTheWorkerAndTheNextFrameDetectsWithTheModels) {
  ZemImgUtil::Mat face;
  facetest::LoadPhoto(QMZ_FACES_DIR "/astronaut.png", &face);
  QMZARSDKSetOptimizationMode(2);
  DispatchFaceDetection(&face, 1.0f);
  CollectFaceDetection();
  std::this_thread::sleep_for(3 * kCycle);
  CollectFaceDetection();
  EXPECT_FALSE(g_bFacesDetected);

  facetest::LoadModels();
  EXPECT_FALSE(g_bDetectionWorkerStarted);
  EXPECT_FALSE(g_detectionThread->joinable());
  DispatchFaceDetection(&face, 1.0f);
  EXPECT_TRUE(g_bDetectionWorkerStarted);
  EXPECT_TRUE(CollectUntil(true));
}

// The worker is still running when the test returns: unloading must end it
// before the tracker and the tracks are destroyed, or the process aborts.
TEST_F(DetectionScheduling, UnloadingEndsARunningWorker) {
  QMZARSDKSetOptimizationMode(2);
  DetectFrame(&face_);
  ASSERT_TRUE(CollectUntil(true));
  EXPECT_TRUE(g_bDetectionWorkerStarted);
}

}  // namespace
