// Process-wide state of the front end. Every global is defined in
// SdkGlobals.cpp, in one translation unit, so that construction at load and
// destruction at unload follow this order and its reverse.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "facetrack/DetectAndAlignFaces.h"
#include "facetrack/FaceDetection.h"
#include "facetrack/FaceTracker.h"
#include "filters/ZemGLImgBeautifyFilter.h"
#include "filters/ZemGPUImgBilateralFilter.h"
#include "filters/ZemGPUImgCoolFilter.h"
#include "filters/ZemGPUImgCrayonFilter.h"
#include "filters/ZemGPUImgEmeraldFilter.h"
#include "filters/ZemGPUImgEvergreenFilter.h"
#include "filters/ZemGPUImgHealthyFilter.h"
#include "filters/ZemGPUImgFaceSurgery.h"
#include "filters/ZemGPUImgLightingFilter.h"
#include "filters/ZemGPUImgNostalgiaFilter.h"
#include "filters/ZemGPUImgSkinBeautifyFilter.h"
#include "filters/ZemGPUImgWhiteBalanceFilter.h"
#include "gpuimg/GLHeaders.h"
#include "gpuimg/GPUImgFrameBuffer.h"
#include "gpuimg/ZemGPUImg3x3BoxFilter.h"
#include "gpuimg/ZemGPUImg3x3GaussFilter.h"
#include "gpuimg/ZemGPUImg3x3SharpenFilter.h"
#include "gpuimg/ZemGPUImg5x5BoxFilter.h"
#include "gpuimg/ZemGPUImg5x5GaussFilter.h"
#include "gpuimg/ZemGPUImg5x5SharpenFilter.h"
#include "gpuimg/ZemGPUImgBaseFilter.h"
#include "gpuimg/ZemGPUImgFlipFilter.h"
#include "platform/OffscreenGL.h"
#include "stickers/StickerPackage.h"
#include "stickers/StickerTextureCache.h"
#include "stickers/ZemGPUImgStickerPaperFilter.h"

// Frame road.
extern std::atomic<bool> g_bSDKRunning;
extern GLuint g_inputImageTexture;
extern float g_detectionScale;
extern GPUImgFrameBuffer g_detectionFrameBuffer;
extern ZemGPUImgBaseFilter g_displayFilter;
extern ZemGPUImgFlipFilter g_inputFlipFilter;
extern int g_lastResultTexture;
extern int g_lastResultWidth;
extern int g_lastResultHeight;
extern std::atomic<double> g_performanceFrequency;  // also read by the detection thread
// A band of the image road's frame as 4-byte rows, kept from frame to frame:
// the turned upload on the way in, the read-back of the result on the way out.
extern std::vector<unsigned char> g_frameRowsRgba;
// The per-frame copies of the road, kept so that frames of one size reuse
// their buffers: the host's bytes on the image road, the detection copy's
// RGB read-back on the texture road.
extern ZemImgUtil::Mat g_hostFrameCopy;
extern ZemImgUtil::Mat g_detectionCopyRgb;

// GL environment.
extern bool g_bInitialized;
extern bool g_bGLEnvironmentCreated;
extern qmzplat::HiddenWindow* g_hOffscreenWindow;
extern qmzplat::GLContext* g_hGLContext;

// Filter objects held by the pipeline.
extern ZemGPUImgBaseFilter g_resultFilter;
extern ZemGPUImgFlipFilter g_verticalFlipFilter;
extern ZemGPUImgSkinBeautifyFilter g_skinBeautifyFilter;
extern ZemGPUImgCoolFilter g_coolFilter;            // colour filter 1
extern ZemGPUImgHealthyFilter g_healthyFilter;      // colour filter 2
extern ZemGPUImgEmeraldFilter g_emeraldFilter;      // colour filter 3
extern ZemGPUImgNostalgiaFilter g_nostalgiaFilter;  // colour filter 4
extern ZemGPUImgCrayonFilter g_crayonFilter;        // colour filter 5
extern ZemGPUImgEvergreenFilter g_evergreenFilter;  // colour filter 6
extern ZemGPUImgFaceSurgery g_faceSurgeryFilters[2];  // stage B: faces take turns
extern ZemGPUImgStickerPaperFilter g_stickerPaperFilter;
// Built and released, never rendered.
extern ZemGLImgBeautifyFilter g_glImgBeautifyFilter;
extern ZemGPUImgLightingFilter g_lightingFilter;
extern ZemGPUImgBilateralFilter g_bilateralFilter;
extern ZemGPUImgWhiteBalanceFilter g_whiteBalanceFilter;
extern ZemGPUImg3x3TemplateFilter g_3x3TemplateFilter;
extern ZemGPUImg3x3BoxFilter g_3x3BoxFilter;
extern ZemGPUImg3x3GaussFilter g_3x3GaussFilter;
extern ZemGPUImg3x3SharpenFilter g_3x3SharpenFilter;
extern ZemGPUImg5x5TemplateFilter g_5x5TemplateFilter;
extern ZemGPUImg5x5BoxFilter g_5x5BoxFilter;
extern ZemGPUImg5x5GaussFilter g_5x5GaussFilter;
extern ZemGPUImg5x5SharpenFilter g_5x5SharpenFilter;

// Re-targeted result.
extern GPUImgFrameBuffer g_targetFrameBuffer;

// Parameters, stored as the setters receive them.
extern std::atomic<int> g_skinSmoothParam;
extern std::atomic<int> g_whiteSkinParam;
extern std::atomic<int> g_redFaceParam;
extern std::atomic<int> g_bigEyeParam;
extern std::atomic<int> g_thinChinParam;

// Selections and switches.
extern std::atomic<int> g_colorFilterType;
extern int g_colorFilterCount;
extern std::atomic<int> g_optimizationMode;
extern std::atomic<bool> g_bShowPerformanceStatic;
extern std::atomic<int> g_inputTextureFlipVertical;
extern std::atomic<int> g_inputTextureFlipHorizontal;
extern std::atomic<bool> g_bShowStickerPapers;

// Folder paths.
extern std::string g_rootDirectory;
extern std::string g_resForShaderDirectory;

// Colour-filter names: row i selects colour-filter type i. The Chinese names
// are matched in GBK bytes and, on this platform's UTF-8 consoles, in UTF-8.
struct ColorFilterName {
  const char* gbk;
  const char* utf8;
  const char* id;
};
extern const ColorFilterName g_colorFilterNames[10];

// Face tracking: the tracker and the latest detection's tracks.
extern FaceTracker g_faceTracker;
extern FaceTrackList g_faceTracks;

// Published face results: the four lists hold one entry per face, in the
// detector's order.
extern FaceValueLists g_faceLandmarks68;
extern FaceValueLists g_faceLandmarks81;
extern std::vector<FaceRect> g_faceRects;
extern FaceValueLists g_facePoses;
extern std::atomic<bool> g_bFacesDetected;

// Detection scheduling. The guard comes last: it ends the detection thread at
// unload before any object the thread uses is destroyed.
class DetectionExchange;
extern std::shared_ptr<std::thread> g_detectionThread;
extern std::atomic<bool> g_bDetectionWorkerStarted;
extern std::unique_ptr<DetectionExchange> g_detectionExchange;
extern std::atomic<bool> g_bDetectionWorkerStopRequested;
extern int g_dispatchedDetectionMode;  // the mode the current frame's collection follows
extern DetectionThreadGuard g_detectionThreadGuard;

// Sticker state.
extern std::string g_stickerPapersDirectory;
extern std::string g_stickerPaperName;
extern std::mutex g_stickerPaperNameMutex;
extern const std::string g_stickerConfigFileName;
extern Json::Value g_stickerConfig;
extern StickerFrameIndexTable g_stickerFrameIndex;
extern StickerFramePathTable g_stickerFramePaths;
extern StickerKeypointTable g_stickerKeypointIndices;
extern std::atomic<bool> g_bStickerLoadingEnabled;
extern std::atomic<bool> g_bStickerPaperChanged;
extern std::mutex g_stickerRenderMutex;  // only try-locked by the sticker pass
extern int32_t g_stickerPassCounter;
extern StickerTextureCache g_stickerTextureCache;
