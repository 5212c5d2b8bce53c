// Measures the live costs of resource sampling on this system and prints them: one
// monitor cycle (collect, loads of every processor, memory, statistics), one reading of
// the power information, one WMI refresh, and the processor time a time-stamp-counter measurement itself uses.
#include <windows.h>

#include <cstdio>
#include <vector>

#include "bench/win/BenchClock_win.h"
#include "sampling/uMemory_win.h"
#include "sampling/uPerfLib.h"
#include "sampling/uPerfLibLive.h"
#include "sampling/uPowerInfo_win.h"
#include "sampling/uThreads_win.h"
#include "sampling/uWMI_win.h"

int main() {
  SetLoadMeterPlatform(DefaultPerfPlatform());
  TSharedLoadMeter& meter = ProcessLoadMeter();
  meter.Lock()->InitLoadMeter();
  meter.Lock()->CollectLoadSample();
  ResourceSample sample;
  TSharedStatistics shared;
  InitialiseSample(sample, meter, ReadMemoryStatus, true, {}, ::GetTickCount(), shared);
  constexpr int kCycles = 2000;
  double wall = WallSeconds(), cpu = ThreadCpuSeconds();
  for (int i = 0; i < kCycles; ++i) RunSampleCycle(sample, meter, ReadMemoryStatus, true, true, kAnyInterval, shared);
  wall = WallSeconds() - wall;
  cpu = ThreadCpuSeconds() - cpu;
  std::printf("live sampling cycle, %d processors: %.2f us wall, %.2f us CPU (mean of %d)\n",
              sample.ProcessorCount, wall / kCycles * 1e6, cpu / kCycles * 1e6, kCycles);

  {
    TPowerInformation power;
    constexpr int kReadings = 200;
    double mhz = power.HighestCurrentMhz();
    const double w0 = WallSeconds(), c0 = ThreadCpuSeconds();
    for (int i = 0; i < kReadings; ++i) mhz = power.HighestCurrentMhz();
    std::printf("power information: %.0f MHz, %.3f ms wall, %.3f ms CPU (mean of %d)\n", mhz,
                (WallSeconds() - w0) / kReadings * 1e3, (ThreadCpuSeconds() - c0) / kReadings * 1e3, kReadings);
  }

  TWMIProcessorInfo wmi;
  double t = WallSeconds();
  const bool ok = wmi.TryRefresh();
  std::printf("WMI first refresh (with connection): %.2f ms, %s, %d MHz\n", (WallSeconds() - t) * 1e3,
              ok ? "ok" : "failed", wmi.CurrentClockSpeed);
  if (ok) {
    constexpr int kRefreshes = 50;
    t = WallSeconds();
    cpu = ThreadCpuSeconds();
    for (int i = 0; i < kRefreshes; ++i) wmi.TryRefresh();
    std::printf("WMI refresh: %.3f ms wall, %.3f ms CPU (mean of %d)\n", (WallSeconds() - t) / kRefreshes * 1e3,
                (ThreadCpuSeconds() - cpu) / kRefreshes * 1e3, kRefreshes);
  }

  constexpr int kMeasurements = 4;
  double mhz = 0;
  t = WallSeconds();
  cpu = ThreadCpuSeconds();
  for (int i = 0; i < kMeasurements; ++i) mhz = MeasureTscSpeed();
  const double ownCpu = ThreadCpuSeconds() - cpu;
  std::printf("time-stamp counter measurement: %.0f MHz, %.1f ms wall, %.3f ms own CPU (mean of %d)\n",
              mhz, (WallSeconds() - t) / kMeasurements * 1e3, (ownCpu > 0 ? ownCpu : 0.0) / kMeasurements * 1e3,
              kMeasurements);
  meter.Release();
  return 0;
}
