#include "platform/Clock.h"

#include <time.h>

namespace qmzplat {

bool QueryPerformanceFrequency(int64_t* ticksPerSecond) {
  timespec resolution{};
  if (clock_getres(CLOCK_MONOTONIC, &resolution) != 0) return false;
  *ticksPerSecond = 1000000000LL;
  return true;
}

namespace {

int64_t MonotonicNanoseconds(bool* ok) {
  timespec now{};
  *ok = clock_gettime(CLOCK_MONOTONIC, &now) == 0;
  return static_cast<int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

}  // namespace

// Counted from the process's first reading: callers turn readings into
// single-precision seconds, which keep microseconds only near zero.
bool QueryPerformanceCounter(int64_t* ticks) {
  static const int64_t epoch = [] {
    bool ok = false;
    const int64_t now = MonotonicNanoseconds(&ok);
    return ok ? now : 0;
  }();
  bool ok = false;
  const int64_t now = MonotonicNanoseconds(&ok);
  if (!ok) return false;
  *ticks = now - epoch;
  return true;
}

}  // namespace qmzplat
