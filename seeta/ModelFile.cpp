/*
 * Checks a model file step by step before handing back an open stream, with each failure going
 * through one helper so that the messages share a form.
 */
#include "seeta/ModelFile.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace seeta {
namespace {

[[noreturn]] void ThrowModelError(const std::string& path, const std::string& kind,
                                  const std::string& problem) {
  throw std::logic_error(kind + " \"" + path + "\" " + problem);
}

}  // namespace

std::ifstream OpenModelFile(const std::string& path, const std::string& kind) {
  std::error_code error;
  // The error_code overload reports a failed lookup in the status instead of throwing, so a path
  // that cannot be examined also counts as missing.
  const auto status = std::filesystem::status(path, error);
  if (!std::filesystem::exists(status)) ThrowModelError(path, kind, "is missing");
  if (!std::filesystem::is_regular_file(status)) ThrowModelError(path, kind, "is not a file");
  std::ifstream in(path, std::ios::binary);
  if (!in) ThrowModelError(path, kind, "cannot be read");
  // peek consumes nothing, so the caller reads from the first byte.
  if (in.peek() == std::ifstream::traits_type::eof()) ThrowModelError(path, kind, "is empty");
  return in;
}

void ThrowMalformedModel(const std::string& path, const std::string& kind,
                         const std::string& detail) {
  ThrowModelError(path, kind, "is malformed: " + detail);
}

}  // namespace seeta
