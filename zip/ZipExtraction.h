// Writing entries out: folder levels and the target paths below the root.
#pragma once
#include <string>

namespace qmzzip {

// A drive prefix or a leading separator makes a name absolute.
bool IsAbsoluteName(const std::string& name);

// Creates base (when given; one level only) and every folder level of path
// below it, outermost first. Failures are left to show when a file cannot be
// created.
void CreateFolderLevels(const char* base, const std::string& path);

}  // namespace qmzzip
