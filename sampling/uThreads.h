#pragma once
// What the monitor thread fills each cycle and the running statistics over it, plus the
// small pieces of arithmetic of the two background threads. Portable; the threads
// themselves are in uThreads_win.h.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

class TLoadMeter;
struct MemoryStatus;

// Running statistics since the last reset.
struct ResourceStatistics {
  std::uint32_t SampleCount = 0;  // also the X value of each new chart point
  double CpuMin = 0, CpuAverage = 0, CpuMax = 0;
  double MemoryMin = 0, MemoryAverage = 0, MemoryMax = 0;
  double TotalMemoryMB = 0;  // of the latest sample
  std::chrono::system_clock::time_point StartTime{};  // date and time of the last reset
  std::uint32_t StartTick = 0;  // system tick count (ms) at the last reset
};

// The monitor thread's sample. Written by the monitor thread only outside the hand-over;
// the presentation callback reads it on the GUI thread while the monitor waits.
struct ResourceSample {
  // TResourceCPU
  std::int32_t ProcessorCount = 1;    // processors shown, at least 1; fixed at thread start
  double CpuLoad = 0;                 // per cent, 0..100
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
class TSharedStatistics {
 public:
  // Restarts from the given loads (the monitor's start).
  void Reset(double cpuLoad, double memoryLoad, double totalMemoryMB,
             std::chrono::system_clock::time_point now, std::uint32_t tickNow);
  // Restarts from the loads of the latest update (the reset button).
  void ResetFromLatest(std::chrono::system_clock::time_point now, std::uint32_t tickNow);
  // One more sample; `sampleCopy` (the sample's own Statistics) receives the result.
  void Update(double cpuLoad, double memoryLoad, double totalMemoryMB,
              ResourceStatistics& sampleCopy);
  ResourceStatistics Snapshot() const;

 private:
  mutable std::mutex lock_;
  ResourceStatistics stats_;
  double lastCpuLoad_ = 0, lastMemoryLoad_ = 0, lastTotalMemoryMB_ = 0;
};

// Reads the memory pair; the Win32 layer passes ReadMemoryStatus.
using MemoryReader = MemoryStatus (*)(bool physical);

// The monitor thread's start: ProcessorCount and its slots, a memory reading whatever
// the display says, one load sample (which only primes the meter), statistics reset.
void InitialiseSample(ResourceSample& sample, TLoadMeter* meter, MemoryReader readMemory,
                      bool physical, std::chrono::system_clock::time_point now,
                      std::uint32_t tickNow, TSharedStatistics* shared = nullptr);
// Steps 2-4 of a cycle: loads, memory when displayed, statistics. No allocation.
// `meter` null means the process-wide meter (under its lock); with `shared` the
// statistics are updated there (under its lock) and copied into the sample.
void RunSampleCycle(ResourceSample& sample, TLoadMeter* meter, MemoryReader readMemory,
                    bool displayMemory, bool physical, TSharedStatistics* shared = nullptr);

// The monitor's sleep after a cycle: Rate minus the work's duration, within 10..2000 ms.
std::uint32_t CycleSleepMs(std::uint32_t rateMs, std::uint32_t elapsedMs);

// Clock speed in MHz from two time-stamp counter readings half a second apart: the low
// 32 bits of the difference over 500000 (covers clocks up to about 8589 MHz).
double TscSpeedMhz(std::uint64_t t1, std::uint64_t t2);

// Nearest integer, halves to the even neighbour (the WM_CPUSPEED wParam).
std::int64_t RoundHalfEven(double value);
