// The boundary of every export. A C++ exception unwinding into the host ends
// its process (the host may be C, or built without exceptions), so each
// export runs its body inside one of these guards: an exception is reported
// on standard error and the export returns its failure value instead.
#pragma once
#include <cstdio>
#include <exception>

inline void ReportExportFailure(const char* exportName, const char* what) {
  std::fprintf(stderr, "(>_<) %s failed: %s\n", exportName, what);
}

// Thrown by nothing: the default of the type an export lets through.
struct NothingPassesTheGuard {};

// Runs body; returns its result, or failure when it throws. Exceptions of
// type Passed alone reach the caller (a documented part of an export).
template <typename Passed = NothingPassesTheGuard, typename Result, typename Body>
Result GuardExport(const char* exportName, Result failure, Body&& body) {
  try {
    return body();
  } catch (const Passed&) {
    throw;
  } catch (const std::exception& error) {
    ReportExportFailure(exportName, error.what());
  } catch (...) {
    ReportExportFailure(exportName, "unknown exception");
  }
  return failure;
}

template <typename Body>
void GuardVoidExport(const char* exportName, Body&& body) {
  GuardExport(exportName, 0, [&] {
    body();
    return 0;
  });
}
