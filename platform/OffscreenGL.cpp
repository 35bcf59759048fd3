/*
 * Gives the library somewhere to draw without a display server: an EGL pbuffer acts as the window
 * and a desktop OpenGL context draws into it. Both are created on one process-wide display, the
 * window first because the context takes its config from it. Neither is usable until MakeCurrent
 * binds the pair on the calling thread. EnsureWindowCovers later swaps in a larger surface behind
 * the same HiddenWindow pointer, so callers keep their handle.
 */
#include "platform/OffscreenGL.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace qmzplat {

// Owns the surface. The config is kept because a replacement surface must match the one the
// context was created with; width and height are the surface's real size, at least 1 each.
struct HiddenWindow {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLConfig config = nullptr;
  EGLSurface surface = EGL_NO_SURFACE;
  int width = 0;
  int height = 0;
};

// Carries its own display so that it can be deleted after, or without, the window.
struct GLContext {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
};

namespace {

// The surfaceless Mesa display is initialised once and kept for the process:
// terminating it unloads the driver, and displays are cheap to keep.
EGLDisplay SharedDisplay() {
  // The initialiser runs once, even when threads race to it. A failure is remembered too: later
  // calls return EGL_NO_DISPLAY without another attempt.
  static EGLDisplay display = [] {
    // An extension function has to be looked up at run time, and the lookup may give null.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay d = EGL_NO_DISPLAY;
    if (getPlatformDisplay) d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (d == EGL_NO_DISPLAY) {
      std::fprintf(stderr, "EGL: no surfaceless display\n");
      return EGL_NO_DISPLAY;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(d, &major, &minor)) {
      std::fprintf(stderr, "EGL: eglInitialize failed (0x%x)\n", eglGetError());
      return EGL_NO_DISPLAY;
    }
    return d;
  }();
  return display;
}

// A failed query reads as 0, which the 8-bit tests below reject.
EGLint ConfigValue(EGLDisplay display, EGLConfig config, EGLint attribute) {
  EGLint value = 0;
  eglGetConfigAttrib(display, config, attribute, &value);
  return value;
}

// eglChooseConfig treats sizes as minimums and also offers 10-bit, float and
// multisampled configs; take the first with exactly 8 bits per colour channel.
EGLConfig ChooseRgba8Config(EGLDisplay display) {
  const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                           EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                           EGL_DEPTH_SIZE, 16, EGL_STENCIL_SIZE, 8, EGL_SAMPLE_BUFFERS, 0, EGL_NONE};
  EGLint count = 0;
  // With no output array this call only counts the matches; the second one fills the list.
  if (!eglChooseConfig(display, wanted, nullptr, 0, &count) || count <= 0) return nullptr;
  std::vector<EGLConfig> configs(count);
  eglChooseConfig(display, wanted, configs.data(), count, &count);
  for (EGLConfig config : configs) {
    // EGL sorts deeper colours first, so the head of the list can be a config with 16 bits per
    // channel although 8 were asked for.
    if (ConfigValue(display, config, EGL_RED_SIZE) == 8 && ConfigValue(display, config, EGL_GREEN_SIZE) == 8 &&
        ConfigValue(display, config, EGL_BLUE_SIZE) == 8 && ConfigValue(display, config, EGL_ALPHA_SIZE) == 8 &&
        ConfigValue(display, config, EGL_SAMPLES) == 0)
      return config;
  }
  return nullptr;
}

// Sides are raised to at least 1: a request for 0 x 480 gives a 1 x 480 surface.
EGLSurface CreatePbuffer(EGLDisplay display, EGLConfig config, int width, int height) {
  const EGLint attributes[] = {EGL_WIDTH, std::max(width, 1), EGL_HEIGHT, std::max(height, 1), EGL_NONE};
  return eglCreatePbufferSurface(display, config, attributes);
}

}  // namespace

HiddenWindow* CreateHiddenWindow(int width, int height) {
  EGLDisplay display = SharedDisplay();
  if (display == EGL_NO_DISPLAY) return nullptr;
  EGLConfig config = ChooseRgba8Config(display);
  if (!config) {
    std::fprintf(stderr, "EGL: no RGBA8 pbuffer config with depth and stencil\n");
    return nullptr;
  }
  EGLSurface surface = CreatePbuffer(display, config, width, height);
  if (surface == EGL_NO_SURFACE) {
    std::fprintf(stderr, "EGL: cannot create a %dx%d pbuffer (0x%x)\n", width, height, eglGetError());
    return nullptr;
  }
  auto* window = new HiddenWindow;
  window->display = display;
  window->config = config;
  window->surface = surface;
  // The same clamp as in CreatePbuffer, so that the recorded size matches the surface.
  window->width = std::max(width, 1);
  window->height = std::max(height, 1);
  return window;
}

GLContext* CreateGLContext(HiddenWindow* window) {
  if (!window) return nullptr;
  // The API binding is per thread; without it the context lacks desktop GL.
  eglBindAPI(EGL_OPENGL_API);
  const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                               EGL_NONE};
  // EGL_NO_CONTEXT here means that no objects are shared with another context.
  EGLContext context = eglCreateContext(window->display, window->config, EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT) {
    std::fprintf(stderr, "EGL: cannot create an OpenGL context (0x%x)\n", eglGetError());
    return nullptr;
  }
  auto* result = new GLContext;
  result->display = window->display;
  result->context = context;
  return result;
}

// One null argument is enough to release, and true then means that the release succeeded.
bool MakeCurrent(HiddenWindow* window, GLContext* context) {
  EGLDisplay display = SharedDisplay();
  if (display == EGL_NO_DISPLAY) return false;
  // Needed for the release as well: eglMakeCurrent acts on the API bound to this thread.
  eglBindAPI(EGL_OPENGL_API);
  if (!window || !context) return eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  return eglMakeCurrent(display, window->surface, window->surface, context->context);
}

// EGL puts off destroying a surface that is still current until it is released; the struct is gone
// at once.
void DestroyHiddenWindow(HiddenWindow* window) {
  if (!window) return;
  eglDestroySurface(window->display, window->surface);
  delete window;
}

void DeleteGLContext(GLContext* context) {
  if (!context) return;
  eglDestroyContext(context->display, context->context);
  delete context;
}

bool IsCurrent(const GLContext* context) { return context && eglGetCurrentContext() == context->context; }

// Each side grows on its own and never shrinks: an 800 x 600 window asked for 640 x 1000 becomes
// 800 x 1000.
bool EnsureWindowCovers(HiddenWindow* window, GLContext* context, int width, int height) {
  if (!window || !context) return false;
  if (width <= window->width && height <= window->height) return true;
  // The swap below binds the context, which would displace another one current on this thread.
  if (!IsCurrent(context)) return false;
  const int newWidth = std::max(width, window->width);
  const int newHeight = std::max(height, window->height);
  EGLSurface bigger = CreatePbuffer(window->display, window->config, newWidth, newHeight);
  if (bigger == EGL_NO_SURFACE) return false;
  // Pbuffers cannot be resized: rebinding the same context to a new surface
  // keeps every GL object and state, the viewport included.
  if (!eglMakeCurrent(window->display, bigger, bigger, context->context)) {
    // The window still records its old surface and size, so only the new surface is dropped.
    eglDestroySurface(window->display, bigger);
    return false;
  }
  // The old surface goes only once the new one is bound. Its pixels are not carried over.
  eglDestroySurface(window->display, window->surface);
  window->surface = bigger;
  window->width = newWidth;
  window->height = newHeight;
  return true;
}

int WindowWidth(const HiddenWindow* window) { return window ? window->width : 0; }
int WindowHeight(const HiddenWindow* window) { return window ? window->height : 0; }

const void* CurrentContextIdentity() { return eglGetCurrentContext(); }

}  // namespace qmzplat
