// Measures the live costs of resource sampling on this system and prints them: one
// monitor cycle (collect, loads of every processor, memory, statistics), one WMI refresh,
// and the processor time a time-stamp-counter measurement itself uses.
#include <windows.h>

#include <cstdio>
#include <vector>

#include "sampling/uMemory_win.h"
#include "sampling/uPerfLib.h"
#include "sampling/uThreads_win.h"
#include "sampling/uWMI_win.h"

namespace {

double Seconds() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  ::QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double ThreadCpuSeconds() {
  FILETIME created, exited, kernel, user;
  ::GetThreadTimes(::GetCurrentThread(), &created, &exited, &kernel, &user);
  auto v = [](const FILETIME& f) {
    return static_cast<double>((static_cast<ULONGLONG>(f.dwHighDateTime) << 32) | f.dwLowDateTime) * 1e-7;
  };
  return v(kernel) + v(user);
}

}  // namespace

int main() {
  InitLoadMeter();
  CollectLoadSample();
  ResourceSample sample;
  TSharedStatistics shared;
  InitialiseSample(sample, nullptr, ReadMemoryStatus, true, {}, ::GetTickCount(), &shared);
  constexpr int kCycles = 2000;
  double wall = Seconds(), cpu = ThreadCpuSeconds();
  for (int i = 0; i < kCycles; ++i) RunSampleCycle(sample, nullptr, ReadMemoryStatus, true, true, &shared);
  wall = Seconds() - wall;
  cpu = ThreadCpuSeconds() - cpu;
  std::printf("live sampling cycle, %d processors: %.2f us wall, %.2f us CPU (mean of %d)\n",
              sample.ProcessorCount, wall / kCycles * 1e6, cpu / kCycles * 1e6, kCycles);

  TWMIProcessorInfo wmi;
  double t = Seconds();
  const bool ok = wmi.TryRefresh();
  std::printf("WMI first refresh (with connection): %.2f ms, %s, %d MHz\n", (Seconds() - t) * 1e3,
              ok ? "ok" : "failed", wmi.CurrentClockSpeed);
  if (ok) {
    constexpr int kRefreshes = 50;
    t = Seconds();
    cpu = ThreadCpuSeconds();
    for (int i = 0; i < kRefreshes; ++i) wmi.TryRefresh();
    std::printf("WMI refresh: %.3f ms wall, %.3f ms CPU (mean of %d)\n", (Seconds() - t) / kRefreshes * 1e3,
                (ThreadCpuSeconds() - cpu) / kRefreshes * 1e3, kRefreshes);
  }

  constexpr int kMeasurements = 4;
  double mhz = 0;
  t = Seconds();
  cpu = ThreadCpuSeconds();
  for (int i = 0; i < kMeasurements; ++i) mhz = MeasureTscSpeed();
  const double ownCpu = ThreadCpuSeconds() - cpu;
  std::printf("time-stamp counter measurement: %.0f MHz, %.1f ms wall, %.3f ms own CPU (mean of %d)\n",
              mhz, (Seconds() - t) / kMeasurements * 1e3, (ownCpu > 0 ? ownCpu : 0.0) / kMeasurements * 1e3,
              kMeasurements);
  ReleaseLoadMeter();
  return 0;
}
