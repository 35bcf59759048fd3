/*
 * Checks for a current context before testing one GLEW entry point.
 */
#include "sdk/GLExportGuard.h"

#include "platform/OffscreenGL.h"

bool HasCurrentGLContext() { return qmzplat::CurrentContextIdentity() != nullptr && glActiveTexture != nullptr; }
