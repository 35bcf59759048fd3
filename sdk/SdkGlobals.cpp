/*
 * Gives the state shared by the exports and the pipeline stages its storage and its start values.
 * Objects here are destroyed from the bottom up, so moving a definition changes what is still
 * alive when a destructor runs. Settings are separate atomics that the exports store one by one,
 * so a stage can meet one new value beside an old one.
 */
#include "sdk/SdkGlobals.h"

#include "facetrack/DetectionExchange.h"

// Frame road.
std::atomic<bool> g_bSDKRunning{true};
GLuint g_inputImageTexture = 0;
float g_detectionScale = 1.0f;
GPUImgFrameBuffer g_detectionFrameBuffer;
ZemGPUImgBaseFilter g_displayFilter;
ZemGPUImgFlipFilter g_inputFlipFilter;
int g_lastResultTexture = 0;
int g_lastResultWidth = 0;
int g_lastResultHeight = 0;
std::atomic<double> g_performanceFrequency{-1.0};
std::vector<unsigned char> g_frameRowsRgba;
ZemImgUtil::Mat g_hostFrameCopy;
ZemImgUtil::Mat g_detectionCopyRgb;

// GL environment.
bool g_bInitialized = false;
bool g_bGLEnvironmentCreated = false;
qmzplat::HiddenWindow* g_hOffscreenWindow = nullptr;
qmzplat::GLContext* g_hGLContext = nullptr;

// Filter objects held by the pipeline.
ZemGPUImgBaseFilter g_resultFilter;
ZemGPUImgFlipFilter g_verticalFlipFilter;
ZemGPUImgSkinBeautifyFilter g_skinBeautifyFilter;
ZemGPUImgCoolFilter g_coolFilter;
ZemGPUImgHealthyFilter g_healthyFilter;
ZemGPUImgEmeraldFilter g_emeraldFilter;
ZemGPUImgNostalgiaFilter g_nostalgiaFilter;
ZemGPUImgCrayonFilter g_crayonFilter;
ZemGPUImgEvergreenFilter g_evergreenFilter;
ZemGPUImgFaceSurgery g_faceSurgeryFilters[2];
ZemGPUImgStickerPaperFilter g_stickerPaperFilter;
ZemGLImgBeautifyFilter g_glImgBeautifyFilter;
ZemGPUImgLightingFilter g_lightingFilter;
ZemGPUImgBilateralFilter g_bilateralFilter;
ZemGPUImgWhiteBalanceFilter g_whiteBalanceFilter;
ZemGPUImg3x3TemplateFilter g_3x3TemplateFilter;
ZemGPUImg3x3BoxFilter g_3x3BoxFilter;
ZemGPUImg3x3GaussFilter g_3x3GaussFilter;
ZemGPUImg3x3SharpenFilter g_3x3SharpenFilter;
ZemGPUImg5x5TemplateFilter g_5x5TemplateFilter;
ZemGPUImg5x5BoxFilter g_5x5BoxFilter;
ZemGPUImg5x5GaussFilter g_5x5GaussFilter;
ZemGPUImg5x5SharpenFilter g_5x5SharpenFilter;

// Re-targeted result.
GPUImgFrameBuffer g_targetFrameBuffer;

// Parameters.
std::atomic<int> g_skinSmoothParam{100};
// The setters store whatever int they get, so a stage that needs a range must bound these values
// itself.
std::atomic<int> g_whiteSkinParam{40};
std::atomic<int> g_redFaceParam{80};
std::atomic<int> g_bigEyeParam{50};
std::atomic<int> g_thinChinParam{40};

// Selections and switches.
std::atomic<int> g_colorFilterType{0};
// Limits the name search in QMZARSDKChangeFilter to rows 0 to 7; the names of rows 8 and 9 leave
// the selection as it was. It must not exceed the table's 10 rows.
int g_colorFilterCount = 8;
std::atomic<int> g_optimizationMode{0};
std::atomic<bool> g_bShowPerformanceStatic{false};
std::atomic<int> g_inputTextureFlipVertical{0};
std::atomic<int> g_inputTextureFlipHorizontal{0};
std::atomic<bool> g_bShowStickerPapers{true};

// Folder paths.
std::string g_rootDirectory = "./";
// QMZARSDKSetRootDirectory rebuilds this path and the sticker folder from the root: "/data"
// becomes "/data/" and then "/data/ResForShader".
std::string g_resForShaderDirectory = "./ResForShader";

// Escapes fix the bytes whatever encoding the source is saved in. Matching is exact, so
// "filter_Healthy" is found and "filter_healthy" is not. Inserting a row would renumber the
// filters after it.
const ColorFilterName g_colorFilterNames[10] = {
    {"\xCE\xDE", "\xE6\x97\xA0", "filter_none"},                                      // none
    {"\xB1\xF9\xC0\xE4", "\xE5\x86\xB0\xE5\x86\xB7", "filter_cool"},                  // cool
    {"\xBD\xA1\xBF\xB5", "\xE5\x81\xA5\xE5\xBA\xB7", "filter_Healthy"},               // healthy
    {"\xD7\xE6\xC4\xB8\xC2\xCC", "\xE7\xA5\x96\xE6\xAF\x8D\xE7\xBB\xBF", "filter_emerald"},  // emerald
    {"\xBB\xB3\xBE\xC9", "\xE6\x80\x80\xE6\x97\xA7", "filter_nostalgia"},             // nostalgia
    {"\xC0\xAF\xB1\xCA", "\xE8\x9C\xA1\xE7\xAC\x94", "filter_crayon"},                // crayon
    {"\xB3\xA3\xC7\xE0", "\xE5\xB8\xB8\xE9\x9D\x92", "filter_evergreen"},             // evergreen
    {"\xCE\xC2\xC5\xAF", "\xE6\xB8\xA9\xE6\x9A\x96", "filter_warm"},                  // warm
    {"\xB8\xB4\xB9\xC5", "\xE5\xA4\x8D\xE5\x8F\xA4", "filter_antique"},               // antique
    {"\xCB\xD8\xC3\xE8", "\xE7\xB4\xA0\xE6\x8F\x8F", "filter_sketch"},                // sketch
};

// Face tracking.
FaceTracker g_faceTracker;
FaceTrackList g_faceTracks;

// Published face results.
FaceValueLists g_faceLandmarks68;
FaceValueLists g_faceLandmarks81;
std::vector<FaceRect> g_faceRects;
FaceValueLists g_facePoses;
std::atomic<bool> g_bFacesDetected{false};

// Detection scheduling.
std::shared_ptr<std::thread> g_detectionThread;
std::atomic<bool> g_bDetectionWorkerStarted{false};
// Destroying this pointer needs the complete DetectionExchange, which SdkGlobals.h only declares;
// hence the extra include above.
std::unique_ptr<DetectionExchange> g_detectionExchange;
std::atomic<bool> g_bDetectionWorkerStopRequested{false};
// Separate from g_optimizationMode, which a setter may change in the middle of a frame.
int g_dispatchedDetectionMode = 0;
// Must stay below the tracker, the face results and the exchange, so that it is destroyed before
// them. The sticker state below goes earlier still, so the detection thread must not use it.
DetectionThreadGuard g_detectionThreadGuard;

// Sticker state.
std::string g_stickerPapersDirectory = "./StickerPapers";
std::string g_stickerPaperName = "stpaper900224";
std::mutex g_stickerPaperNameMutex;
const std::string g_stickerConfigFileName = "params.txt";
Json::Value g_stickerConfig;
StickerFrameIndexTable g_stickerFrameIndex;
StickerFramePathTable g_stickerFramePaths;
StickerKeypointTable g_stickerKeypointIndices;
std::atomic<bool> g_bStickerLoadingEnabled{true};
// Raised after the new name is stored and its mutex released, so a reader that sees the flag and
// then locks finds that name. Starts true so that the default name counts as a change.
std::atomic<bool> g_bStickerPaperChanged{true};
std::mutex g_stickerRenderMutex;
int32_t g_stickerPassCounter = 0;
StickerTextureCache g_stickerTextureCache;
