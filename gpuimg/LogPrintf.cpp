/*
 * Formats into a 512-byte stack buffer, cutting longer text, then prints it verbatim.
 */
#include "gpuimg/LogPrintf.h"

#include <cstdarg>
#include <cstdio>

void LogPrintf(const char* format, ...) {
  char buffer[512];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  std::printf("%s", buffer);
}
