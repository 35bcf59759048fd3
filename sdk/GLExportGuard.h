// The guard of an export that draws, uploads or reads back: the GL state it
// relies on is set for the body and the host's is put back afterwards, also
// when the body throws.
#pragma once
#include <optional>

#include "gpuimg/GLHostState.h"
#include "sdk/ExportGuard.h"

// Without a current context there is no state to keep, and before the first
// context GLEW's entry points are null.
bool HasCurrentGLContext();

template <typename Result, typename Body>
Result GuardGLExport(const char* exportName, Result failure, Body&& body) {
  return GuardExport(exportName, failure, [&] {
    std::optional<ScopedHostGLState> hostState;
    if (HasCurrentGLContext()) hostState.emplace();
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
