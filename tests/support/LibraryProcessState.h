// The library's process-wide state outside GL: settings, switches, folder
// paths, the sticker package's tables, the lifecycle flags, the face
// tracker's models and history, the detection worker's exchange and the
// published faces. A test binary run whole runs every case in one
// process, so each case must find this state as the process began, not as
// the case before left it. The test main restores it after every case.
#pragma once
#include <gtest/gtest.h>

#include <memory>

namespace testgl {

class LibraryProcessState {
 public:
  LibraryProcessState();
  ~LibraryProcessState();
  LibraryProcessState(const LibraryProcessState&) = delete;
  LibraryProcessState& operator=(const LibraryProcessState&) = delete;

  // Ends a detection thread the case left running, then puts every value back.
  void Restore() const;

 private:
  struct Values;
  std::unique_ptr<Values> saved_;
};

// Saves the state before each case and restores it after the case.
class ProcessStateRestorer : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override;
  void OnTestEnd(const ::testing::TestInfo&) override;

 private:
  std::unique_ptr<LibraryProcessState> state_;
};

}  // namespace testgl
