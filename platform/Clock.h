// High-resolution counter of this platform: the monotonic clock, counted in
// nanoseconds from the process's first reading. Both calls return false when
// the clock cannot be read.
#pragma once
#include <cstdint>

namespace qmzplat {

bool QueryPerformanceFrequency(int64_t* ticksPerSecond);
bool QueryPerformanceCounter(int64_t* ticks);

}  // namespace qmzplat
