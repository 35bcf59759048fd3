// Hidden window and GL context of the library, on a headless EGL display.
// The "window" is a pbuffer surface of the window's size: the image road draws
// into it and reads it back, as it would the back buffer of a real window.
#pragma once

namespace qmzplat {

struct HiddenWindow;
struct GLContext;

// Creates the hidden window of width x height (RGBA 8-bit, depth >= 16,
// stencil 8, no multisampling). Returns null and prints why on failure.
HiddenWindow* CreateHiddenWindow(int width, int height);

// Creates a desktop OpenGL compatibility context for the window's config.
GLContext* CreateGLContext(HiddenWindow* window);

// Makes context current on the calling thread with the window as its
// framebuffer; both null releases whatever is current.
bool MakeCurrent(HiddenWindow* window, GLContext* context);

void DestroyHiddenWindow(HiddenWindow* window);
void DeleteGLContext(GLContext* context);

// True when context is the one current on the calling thread.
bool IsCurrent(const GLContext* context);

// Grows the window's surface so that it covers width x height, when context is
// the one current on this thread. The context and every GL object survive.
// Returns true when the window now covers the size.
bool EnsureWindowCovers(HiddenWindow* window, GLContext* context, int width, int height);

int WindowWidth(const HiddenWindow* window);
int WindowHeight(const HiddenWindow* window);

// Identifies the GL context current on the calling thread (the host's or the
// library's); null when there is none.
const void* CurrentContextIdentity();

}  // namespace qmzplat
