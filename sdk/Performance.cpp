/*
 * Converts the platform's tick counter to seconds and prints intervals in milliseconds, keeping
 * the tick frequency in g_performanceFrequency after the first successful query.
 */
#include "sdk/Performance.h"

#include <cstdint>
#include <cstdio>

#include "platform/Clock.h"
#include "sdk/SdkGlobals.h"

float GetSecondsNow() {
  if (g_performanceFrequency < 0.0) {
    int64_t frequency = 0;
    if (!qmzplat::QueryPerformanceFrequency(&frequency)) return -1.0f;
    g_performanceFrequency = static_cast<double>(frequency);
  }
  int64_t counter = 0;
  if (!qmzplat::QueryPerformanceCounter(&counter)) return -1.0f;
  // The division is done in double; only the quotient is narrowed to float.
  return static_cast<float>(static_cast<double>(counter) / g_performanceFrequency);
}

void PrintPerformanceLine(const char* label, double milliseconds) {
  std::printf("(^_^) ================%s = %g ms\n\n", label, milliseconds);
}

void PrintStageTimeSince(const char* label, float start) {
  if (!g_bShowPerformanceStatic) return;
  PrintPerformanceLine(label, static_cast<double>(GetSecondsNow() - start) * 1000.0);
}
