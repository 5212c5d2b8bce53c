#pragma once
// What the monitor thread fills each cycle and the running statistics over it, plus the
// small pieces of arithmetic of the two background threads. Portable; the threads
// themselves are in uThreads_win.h.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

#include "app/uConfig.h"

class TSharedLoadMeter;
class TProcessorCounters;
struct MemoryStatus;

// Running statistics since the last reset.
struct ResourceStatistics {
  std::uint32_t SampleCount = 0;  // also the X value of each new chart point
  double CpuMin = 0, CpuAverage = 0, CpuMax = 0;
  double MemoryMin = 0, MemoryAverage = 0, MemoryMax = 0;
  double TotalMemoryMB = 0;  // of the latest sample
  std::chrono::system_clock::time_point StartTime{};  // date and time of the last reset
  std::uint32_t StartTick = 0;  // system tick count (ms) at the last reset
  TLoadMeasure Measure = TLoadMeasure::Time;  // how the loads counted were measured
};

// The monitor thread's sample. Written by the monitor thread only outside the hand-over;
// the presentation callback reads it on the GUI thread while the monitor waits.
struct ResourceSample {
  // TResourceCPU
  std::int32_t ProcessorCount = 1;    // processors shown, at least 1; fixed at thread start
  double CpuLoad = 0;                 // per cent, 0..100
  TLoadMeasure Measure = TLoadMeasure::Time;  // how CpuLoad and ProcessorLoads were counted
  std::vector<double> ProcessorLoads; // ProcessorCount slots; filled only when ProcessorCount > 1
  // memory
  double TotalMemoryMB = 0;
  double MemoryLoad = 0;    // per cent used
  double UsedMemoryMB = 0;
  ResourceStatistics Statistics;
};

// One more sample into the statistics (min, running mean, max of CpuLoad and MemoryLoad).
void UpdateStatistics(ResourceStatistics& stats, double cpuLoad, double memoryLoad,
                      double totalMemoryMB);
// Restarts the statistics from the given sample: count 0, min = mean = max = the loads.
void ResetStatistics(ResourceStatistics& stats, double cpuLoad, double memoryLoad,
                     double totalMemoryMB, std::chrono::system_clock::time_point now,
                     std::uint32_t tickNow);

// The statistics behind one lock, for the two threads that touch them: the monitor
// thread updates them each cycle; the GUI thread reads a copy (statistics window) and
// resets them (its reset button), at any moment.
//
// Until a first sample has come in, the statistics wait for it: all loads read 0, and
// the first update starts min = mean = max from that sample. The monitor's start-up
// readings cover no full cycle, so they never enter.
class TSharedStatistics {
 public:
  // Restarts empty, waiting for the first sample (the monitor's start).
  void Start(std::chrono::system_clock::time_point now, std::uint32_t tickNow);
  // Restarts from the loads of the latest update (the reset button); before any update,
  // like Start.
  void ResetFromLatest(std::chrono::system_clock::time_point now, std::uint32_t tickNow);
  // One more sample; `sampleCopy` (the sample's own Statistics) receives the result. A
  // sample of another load measure than the statistics count resets them first (from
  // this sample, at this moment): loads of two measures never mix.
  void Update(double cpuLoad, double memoryLoad, double totalMemoryMB,
              ResourceStatistics& sampleCopy, TLoadMeasure measure = TLoadMeasure::Time);
  ResourceStatistics Snapshot() const;

 private:
  mutable std::mutex lock_;
  ResourceStatistics stats_;
  bool haveLatest_ = false;  // an update has come in since Start
  double lastCpuLoad_ = 0, lastMemoryLoad_ = 0, lastTotalMemoryMB_ = 0;
};

// Reads the memory pair; the Win32 layer passes ReadMemoryStatus.
using MemoryReader = MemoryStatus (*)(bool physical);

// The spans of time a monitor reading may cover, in 100-ns units. A reading covering
// less than half a cycle (another caller collected in between, the first cycle of a
// start), a negative span (the clock went back) or a span far longer than a cycle (the
// system slept, the clock jumped, the GUI hung) would show a load that never was.
struct TIntervalBounds {
  std::int64_t Min100ns, Max100ns;
};
// For the cycle of `rateMs`, whose sleep lies within 10..2000 ms: from half the period
// to four periods, and at least two seconds more than one.
TIntervalBounds MonitorIntervalBounds(std::uint32_t rateMs);
// Every span of two readings (for measuring the cycle's cost).
inline constexpr TIntervalBounds kAnyInterval{INT64_MIN, INT64_MAX};

// The monitor thread's start: ProcessorCount and its slots, a memory reading whatever
// the display says, one collection (the start of the first cycle's span; no load is
// computed from it), the statistics started empty.
// The meter is read under its lock, the memory outside it.
void InitialiseSample(ResourceSample& sample, TSharedLoadMeter& meter, MemoryReader readMemory,
                      bool physical, std::chrono::system_clock::time_point now,
                      std::uint32_t tickNow, TSharedStatistics& shared);
// Steps 2-4 of a cycle: loads, memory when displayed, statistics (updated in `shared`
// under its lock and copied into the sample). No allocation. Returns false, with the
// sample and the statistics untouched, when the reading's span lies outside `bounds` or
// the reading is a stalled one (TLoadMeter::LatestReadingStalled: no counter moved while
// time passed); the reading then starts the next cycle's span. `stalled`, when given,
// tells which of the two dropped it.
// `utility`: the Utility measure's counters, or null for Time. Where they fail (no such
// counters: Wine, Windows 7 and before) the cycle counts Time from the meter; the
// measure counted is in sample.Measure.
bool RunSampleCycle(ResourceSample& sample, TSharedLoadMeter& meter, MemoryReader readMemory,
                    bool displayMemory, bool physical, TIntervalBounds bounds,
                    TSharedStatistics& shared, bool* stalled = nullptr,
                    TProcessorCounters* utility = nullptr);

// The monitor's sleep after a cycle: Rate minus the work's duration, within 10..2000 ms.
std::uint32_t CycleSleepMs(std::uint32_t rateMs, std::uint32_t elapsedMs);

// Clock speed in MHz from two time-stamp counter readings half a second apart: the low
// 32 bits of the difference over 500000 (covers clocks up to about 8589 MHz).
double TscSpeedMhz(std::uint64_t t1, std::uint64_t t2);

// Nearest integer, halves to the even neighbour (the clock speed the widget shows).
std::int64_t RoundHalfEven(double value);
