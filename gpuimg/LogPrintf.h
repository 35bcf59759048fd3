#pragma once

// Diagnostic printer of the framework: printf rules, at most 511 characters,
// written to standard output.
void LogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
