// The guard of an export that draws, uploads or reads back: the GL state it
// relies on is set for the body and the host's is put back afterwards, also
// when the body throws.
#pragma once
#include <exception>

#include "gpuimg/GLHostState.h"
#include "sdk/ExportGuard.h"

// Without a current context there is nothing to draw with, and before the
// first context GLEW's entry points are null: such a call fails.
bool HasCurrentGLContext();

// Every export returns with no framebuffer object bound, also one that
// failed halfway through a pass.
class WindowBoundOnFailure {
 public:
  WindowBoundOnFailure() = default;
  ~WindowBoundOnFailure() {
    if (std::uncaught_exceptions() > exceptions_) glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  WindowBoundOnFailure(const WindowBoundOnFailure&) = delete;
  WindowBoundOnFailure& operator=(const WindowBoundOnFailure&) = delete;

 private:
  int exceptions_ = std::uncaught_exceptions();
};

template <typename Result, typename Body>
Result GuardGLExport(const char* exportName, Result failure, Body&& body) {
  return GuardExport(exportName, failure, [&] {
    if (!HasCurrentGLContext()) {
      ReportExportFailure(exportName, "no GL context is current");
      return failure;
    }
    const ScopedHostGLState hostState;
    const WindowBoundOnFailure window;
    return body();
  });
}

template <typename Body>
void GuardVoidGLExport(const char* exportName, Body&& body) {
  GuardGLExport(exportName, 0, [&] {
    body();
    return 0;
  });
}
