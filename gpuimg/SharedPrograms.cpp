/*
 * Hands out reference-counted GL programs keyed by context and shader texts. Acquire finds or
 * builds an entry and counts the user; Release goes back from the program name to that entry and
 * deletes the program when the count reaches zero. One mutex guards both maps and stays held
 * during a build, so two threads cannot build the same entry twice.
 */
#include "gpuimg/SharedPrograms.h"

#include <map>
#include <mutex>
#include <tuple>

#include "gpuimg/ZemGPUImgBaseFilter.h"
#include "platform/OffscreenGL.h"

namespace {

struct Shared {
  GLuint program = 0;
  int users = 0;
};

using TextsKey = std::tuple<const void*, std::string, std::string>;

// The maps must change together: every entry in byTexts has its reverse in byProgram. The reverse
// key includes the context because GL may give out the same program name in unrelated contexts.
struct Registry {
  std::mutex mutex;
  std::map<TextsKey, Shared> byTexts;
  std::map<std::pair<const void*, GLuint>, TextsKey> byProgram;
};

// Never destroyed: filters are process globals whose destructors release
// their programs at unload, after function statics may already be gone.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

}  // namespace

namespace SharedPrograms {

GLuint Acquire(const std::string& vertexSource, const std::string& fragmentSource) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  const void* context = qmzplat::CurrentContextIdentity();
  TextsKey key{context, vertexSource, fragmentSource};
  auto found = registry.byTexts.find(key);
  // A context made anew at a dead one's address does not hold its programs.
  if (found != registry.byTexts.end() && !glIsProgram(found->second.program)) {
    // This goes first, as it reads the program name through the iterator that the next line
    // invalidates.
    registry.byProgram.erase({context, found->second.program});
    registry.byTexts.erase(found);
    found = registry.byTexts.end();
  }
  if (found == registry.byTexts.end()) {
    const GLuint built = ZemGPUImgBaseFilter::CreateProgram(vertexSource.c_str(), fragmentSource.c_str());
    if (!built) return 0;
    // The count starts at 0 because the shared path below adds the first user as well.
    found = registry.byTexts.emplace(key, Shared{built, 0}).first;
    registry.byProgram[{context, built}] = key;
  }
  ++found->second.users;
  return found->second.program;
}

void Release(GLuint program) {
  if (!program) return;
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  const auto owner = registry.byProgram.find({qmzplat::CurrentContextIdentity(), program});
  if (owner == registry.byProgram.end()) {
    glDeleteProgram(program);
    return;
  }
  const auto shared = registry.byTexts.find(owner->second);
  // With two users the first release leaves 1 and returns here; the second reaches 0 and deletes
  // the program.
  if (--shared->second.users > 0) return;
  glDeleteProgram(program);
  registry.byTexts.erase(shared);
  registry.byProgram.erase(owner);
}

}  // namespace SharedPrograms
