// One GL program per distinct pair of shader texts and context. Filters that
// draw with the same texts (the flip and display filters, the two mask blurs,
// the two bilateral directions) use one program, and the last of them to let
// it go deletes it. With a cold shader cache llvmpipe spends tens to hundreds
// of milliseconds on each program it builds.
#pragma once
#include <string>

#include "gpuimg/GLHeaders.h"

namespace SharedPrograms {

// The program built from the two texts in the current context, built now
// when there is none (ZemGPUImgBaseFilter::CreateProgram); 0 when the build
// fails, which is not kept, so the next call tries again.
GLuint Acquire(const std::string& vertexSource, const std::string& fragmentSource);

// Lets go of a program from Acquire in the current context; the last user's
// release deletes it. A program Acquire did not hand out is deleted at once.
void Release(GLuint program);

}  // namespace SharedPrograms
