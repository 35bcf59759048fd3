/*
 * Copies the library's global variables when an object is constructed and writes them back on
 * Restore, so that one test case cannot influence the next. The member initialisers of Values do
 * the copying. The face models, the tracker's history and the detection exchange are not copied:
 * only their presence is noted, and Restore drops those that were absent before.
 * ProcessStateRestorer drives this from GoogleTest's start and end events. A new global needs both
 * a member in Values and a line in Restore.
 */
#include "tests/support/LibraryProcessState.h"

#include <string>

#include "facetrack/DetectionExchange.h"
#include "sdk/SdkGlobals.h"

namespace testgl {

struct LibraryProcessState::Values {
  int skinSmooth = g_skinSmoothParam, whiteSkin = g_whiteSkinParam, redFace = g_redFaceParam;
  int bigEye = g_bigEyeParam, thinChin = g_thinChinParam;
  int colorFilterType = g_colorFilterType, optimizationMode = g_optimizationMode;
  bool showPerformance = g_bShowPerformanceStatic, showStickers = g_bShowStickerPapers;
  int flipVertical = g_inputTextureFlipVertical, flipHorizontal = g_inputTextureFlipHorizontal;
  std::string root = g_rootDirectory, resForShader = g_resForShaderDirectory;
  std::string stickerPapers = g_stickerPapersDirectory, stickerName = g_stickerPaperName;
  bool stickerChanged = g_bStickerPaperChanged, stickerLoading = g_bStickerLoadingEnabled;
  Json::Value stickerConfig = g_stickerConfig;
  StickerFrameIndexTable stickerFrameIndex = g_stickerFrameIndex;
  StickerFramePathTable stickerFramePaths = g_stickerFramePaths;
  StickerKeypointTable stickerKeypoints = g_stickerKeypointIndices;
  int32_t stickerPasses = g_stickerPassCounter;
  bool running = g_bSDKRunning, initialized = g_bInitialized;
  // One flag stands for both models: if either was present, Restore leaves both as they are then.
  bool modelsLoaded = g_faceTracker.detector != nullptr || g_faceTracker.landmarker != nullptr;
  int32_t minFaceSize = g_faceTracker.minFaceSize;
  bool trackerHistory = !g_faceTracker.history.empty();
  bool exchange = g_detectionExchange != nullptr;
  FaceValueLists landmarks68 = g_faceLandmarks68, landmarks81 = g_faceLandmarks81, poses = g_facePoses;
  std::vector<FaceRect> rects = g_faceRects;
  bool facesDetected = g_bFacesDetected;
};

LibraryProcessState::LibraryProcessState() : saved_(std::make_unique<Values>()) {}

// Defaulted here, where Values is complete, since the unique_ptr cannot delete an incomplete type.
// Destruction alone restores nothing.
LibraryProcessState::~LibraryProcessState() = default;

// Only reads the saved copy, so it can be called more than once. The thread has to stop first,
// before any value is written.
void LibraryProcessState::Restore() const {
  // A worker of another mode could still be using the tracker and the lists.
  StopDetectionThread();
  const Values& v = *saved_;
  g_skinSmoothParam = v.skinSmooth;
  g_whiteSkinParam = v.whiteSkin;
  g_redFaceParam = v.redFace;
  g_bigEyeParam = v.bigEye;
  g_thinChinParam = v.thinChin;
  g_colorFilterType = v.colorFilterType;
  g_optimizationMode = v.optimizationMode;
  g_bShowPerformanceStatic = v.showPerformance;
  g_bShowStickerPapers = v.showStickers;
  g_inputTextureFlipVertical = v.flipVertical;
  g_inputTextureFlipHorizontal = v.flipHorizontal;
  g_rootDirectory = v.root;
  g_resForShaderDirectory = v.resForShader;
  g_stickerPapersDirectory = v.stickerPapers;
  {
    // The name has a mutex of its own, held just for this assignment.
    std::lock_guard<std::mutex> lock(g_stickerPaperNameMutex);
    g_stickerPaperName = v.stickerName;
  }
  g_bStickerPaperChanged = v.stickerChanged;
  g_bStickerLoadingEnabled = v.stickerLoading;
  g_stickerConfig = v.stickerConfig;
  g_stickerFrameIndex = v.stickerFrameIndex;
  g_stickerFramePaths = v.stickerFramePaths;
  g_stickerKeypointIndices = v.stickerKeypoints;
  g_stickerPassCounter = v.stickerPasses;
  g_bSDKRunning = v.running;
  g_bInitialized = v.initialized;
  if (!v.modelsLoaded) {
    g_faceTracker.detector.reset();
    g_faceTracker.landmarker.reset();
  }
  g_faceTracker.minFaceSize = v.minFaceSize;
  // Tracks that existed at the save are not copied, so in that case the history stays as the test
  // left it.
  if (!v.trackerHistory) FaceTracker::DeleteTracks(&g_faceTracker.history);
  // The worker's pending frame and results, made with the first worker.
  if (!v.exchange) g_detectionExchange.reset();
  // These tracks have no copy in Values, so they are deleted whatever they were at the save,
  // unlike the landmark lists below.
  FaceTracker::DeleteTracks(&g_faceTracks);
  g_faceLandmarks68 = v.landmarks68;
  g_faceLandmarks81 = v.landmarks81;
  g_facePoses = v.poses;
  g_faceRects = v.rects;
  g_bFacesDetected = v.facesDetected;
}

// Comes after the suite's SetUpTestSuite but before the fixture is built, so what the suite set up
// is part of the snapshot and survives each case, while changes made by SetUp are undone.
void ProcessStateRestorer::OnTestStart(const ::testing::TestInfo&) {
  state_ = std::make_unique<LibraryProcessState>();
}

// Comes after TearDown and the fixture's destructor, so their writes are undone too.
void ProcessStateRestorer::OnTestEnd(const ::testing::TestInfo&) {
  if (state_) state_->Restore();
  state_.reset();
}

}  // namespace testgl
