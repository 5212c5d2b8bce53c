#pragma once
// The clocks of the Windows measuring programs: wall time from the high-resolution
// counter, and processor time from the system's per-process and per-thread accounts.

#include <windows.h>

// Seconds of the high-resolution counter since some fixed moment.
inline double WallSeconds() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER now;
  ::QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / frequency;
}

// Kernel plus user time, seconds, as GetProcessTimes and GetThreadTimes report them.
inline double CpuSeconds(const FILETIME& kernel, const FILETIME& user) {
  auto seconds = [](const FILETIME& t) {
    return static_cast<double>((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime) * 1e-7;
  };
  return seconds(kernel) + seconds(user);
}

inline double ProcessCpuSeconds() {
  FILETIME created, exited, kernel, user;
  ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
  return CpuSeconds(kernel, user);
}

inline double ThreadCpuSeconds() {
  FILETIME created, exited, kernel, user;
  ::GetThreadTimes(::GetCurrentThread(), &created, &exited, &kernel, &user);
  return CpuSeconds(kernel, user);
}
