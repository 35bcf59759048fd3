// Opening the face models, with the errors their constructors report.
#pragma once
#include <fstream>
#include <string>

namespace seeta {

// Opens a model file for binary reading. Throws std::logic_error naming the
// file when it is missing, is not a readable file or is empty. kind names the
// model in the message ("face detector model").
std::ifstream OpenModelFile(const std::string& path, const std::string& kind);

// Throws std::logic_error naming the file: its content is not a model of the
// kind expected.
[[noreturn]] void ThrowMalformedModel(const std::string& path, const std::string& kind,
                                      const std::string& detail);

}  // namespace seeta
