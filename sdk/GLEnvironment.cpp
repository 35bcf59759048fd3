#include "sdk/GLEnvironment.h"

#include <cstdio>
#include <stdexcept>

#include "gpuimg/GLTexture.h"
#include "sdk/FrameRoad.h"
#include "sdk/GLExportGuard.h"
#include "sdk/QMZARSDK.h"
#include "sdk/SdkGlobals.h"

namespace {

// Debian's GLEW is built for GLX: with an EGL context current it loads every
// entry point and then reports that it found no GLX display.
constexpr GLenum kGlewNoGlxDisplay = 4;

// Only an environment the library made is taken down: a host's own context
// is neither released nor unbound.
void TearDownEnvironment() {
  if (!g_bGLEnvironmentCreated) return;
  // The resources are names in our context: released with another context
  // current (the host's, or another environment's) they would delete that
  // context's objects of the same names.
  qmzplat::MakeCurrent(g_hOffscreenWindow, g_hGLContext);
  ReleaseAllGLResources();
  qmzplat::MakeCurrent(nullptr, nullptr);
  qmzplat::DestroyHiddenWindow(g_hOffscreenWindow);
  qmzplat::DeleteGLContext(g_hGLContext);
  g_hOffscreenWindow = nullptr;
  g_hGLContext = nullptr;
  g_bGLEnvironmentCreated = false;
}

// The passes of the full frame are warmed once both halves of the set-up
// are done (faces need the models, the passes their context and folders),
// on the thread whose context is current.
void WarmUpWhenReady() {
  if (!g_bInitialized || !g_bGLEnvironmentCreated || !qmzplat::IsCurrent(g_hGLContext)) return;
  // The host may have set state of its own on the context since it was made.
  const ScopedHostGLState hostState;
  WarmUpDefaultFramePasses();
}

}  // namespace

int CreateOffscreenGLWindow(int width, int height) {
  g_hOffscreenWindow = qmzplat::CreateHiddenWindow(width, height);
  g_hGLContext = qmzplat::CreateGLContext(g_hOffscreenWindow);
  qmzplat::MakeCurrent(g_hOffscreenWindow, g_hGLContext);
  const GLenum status = glewInit();
  if (status != GLEW_OK && status != kGlewNoGlxDisplay) {
    std::fprintf(stderr, "%s\n", reinterpret_cast<const char*>(glewGetErrorString(status)));
    return -1;
  }
  return 0;
}

bool EnsureWindowCoversFrame(int width, int height) {
  if (!g_bGLEnvironmentCreated || !qmzplat::IsCurrent(g_hGLContext)) return true;
  return qmzplat::EnsureWindowCovers(g_hOffscreenWindow, g_hGLContext, width, height);
}

void ReleaseAllGLResources() {
  // The last result is a render target's texture, deleted here: re-targeting
  // it would bind a dead name (GL makes an empty texture of it) and draw black.
  ForgetLastResult();
  DeleteTextureName(g_inputImageTexture);
  g_detectionFrameBuffer.Release();
  g_targetFrameBuffer.Release();
  g_displayFilter.ReleaseGLResources();
  g_verticalFlipFilter.ReleaseGLResources();
  g_inputFlipFilter.ReleaseGLResources();
  g_glImgBeautifyFilter.ReleaseGLResources();
  g_faceSurgeryFilters[0].ReleaseGLResources();
  g_faceSurgeryFilters[1].ReleaseGLResources();
  g_lightingFilter.ReleaseGLResources();
  g_healthyFilter.ReleaseGLResources();
  g_stickerPaperFilter.ReleaseGLResources();
  g_bilateralFilter.ReleaseGLResources();
  g_3x3TemplateFilter.ReleaseGLResources();
  g_3x3SharpenFilter.ReleaseGLResources();
  g_3x3BoxFilter.ReleaseGLResources();
  g_3x3GaussFilter.ReleaseGLResources();
  g_5x5TemplateFilter.ReleaseGLResources();
  g_5x5SharpenFilter.ReleaseGLResources();
  g_5x5BoxFilter.ReleaseGLResources();
  g_5x5GaussFilter.ReleaseGLResources();
  g_whiteBalanceFilter.ReleaseGLResources();
  g_skinBeautifyFilter.ReleaseGLResources();
  g_coolFilter.ReleaseGLResources();
  g_emeraldFilter.ReleaseGLResources();
  g_nostalgiaFilter.ReleaseGLResources();
  g_crayonFilter.ReleaseGLResources();
  g_evergreenFilter.ReleaseGLResources();
  g_resultFilter.ReleaseGLResources();
}

int LoadRGBToTexture(unsigned char* rgb, int width, int height, int* texture) {
  if (width == 0 || height == 0) return 0;
  GLuint name = static_cast<GLuint>(*texture);
  UploadRgbTexture(rgb, width, height, &name);
  *texture = static_cast<int>(name);
  return *texture;
}

namespace {

bool InitializeOnce() {
  if (g_bInitialized) return true;
  // Frames rendered before now may have started a worker, which could be
  // inside Track on the models being replaced: it is ended first, and the
  // next frame starts a new one.
  StopDetectionThread();
  g_faceTracker.LoadModels(g_rootDirectory);
  g_bStickerLoadingEnabled = true;
  g_bInitialized = true;
  WarmUpWhenReady();
  return true;
}

void CleanUp() {
  // A running worker uses the tracks: it is ended before they go.
  StopDetectionThread();
  FaceTracker::DeleteTracks(&g_faceTracks);
  g_bStickerLoadingEnabled = false;
  g_bSDKRunning = false;
  TearDownEnvironment();
}

void DrawFullViewTexture(int texture, int x, int y, int width, int height) {
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  glViewport(x, y, width, height);
  glClearColor(0.0f, 0.0f, 1.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawTextureWithFilter(g_displayFilter, static_cast<GLuint>(texture));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

}  // namespace

bool QMZARSDKInitOpenglEnvironment(int width, int height) {
  return GuardExport("QMZARSDKInitOpenglEnvironment", false, [&] {
    if (g_bGLEnvironmentCreated) TearDownEnvironment();
    CreateOffscreenGLWindow(width, height);
    g_bGLEnvironmentCreated = true;
    WarmUpWhenReady();
    return true;
  });
}

bool QMZARSDKDestroyOpenglEnvironment() {
  return GuardExport("QMZARSDKDestroyOpenglEnvironment", false, [] {
    TearDownEnvironment();
    return true;
  });
}

bool QMZARSDKReleaseAllOpenglResources() {
  return GuardExport("QMZARSDKReleaseAllOpenglResources", false, [] {
    ReleaseAllGLResources();
    return true;
  });
}

// A missing or unreadable model file reaches the caller as the face
// library's std::logic_error, as this export has always reported it.
bool QMZARSDKInitialization(const char*, const char*, const char*) {
  return GuardExport<std::logic_error>("QMZARSDKInitialization", false, InitializeOnce);
}

bool QMZARSDKCleanUP() {
  return GuardExport("QMZARSDKCleanUP", false, [] {
    CleanUp();
    return true;
  });
}

int QMZARSDKLoadImageToTexture(unsigned char* rgb, int width, int height, int* outTexture) {
  return GuardGLExport("QMZARSDKLoadImageToTexture", 0, [&] {
    if (!rgb || !outTexture) return 0;
    int texture = 0;
    LoadRGBToTexture(rgb, width, height, &texture);
    *outTexture = texture;
    return texture;
  });
}

void QMZARSDKDrawAFullViewTexture(int texture, int x, int y, int width, int height) {
  GuardVoidGLExport("QMZARSDKDrawAFullViewTexture", [&] { DrawFullViewTexture(texture, x, y, width, height); });
}
