#include "sampling/uThreads.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "sampling/uMemory.h"
#include "sampling/uPerfLib.h"
#include "sampling/uProcessorCounters.h"

void UpdateStatistics(ResourceStatistics& stats, double cpuLoad, double memoryLoad,
                      double totalMemoryMB) {
  const std::uint32_t n = ++stats.SampleCount;
  const double keep = static_cast<double>(n - 1) / n;
  if (!(cpuLoad >= stats.CpuMin)) stats.CpuMin = cpuLoad;
  if (cpuLoad > stats.CpuMax) stats.CpuMax = cpuLoad;
  stats.CpuAverage = keep * stats.CpuAverage + cpuLoad / n;
  if (!(memoryLoad >= stats.MemoryMin)) stats.MemoryMin = memoryLoad;
  if (memoryLoad > stats.MemoryMax) stats.MemoryMax = memoryLoad;
  stats.MemoryAverage = keep * stats.MemoryAverage + memoryLoad / n;
  stats.TotalMemoryMB = totalMemoryMB;
}

void ResetStatistics(ResourceStatistics& stats, double cpuLoad, double memoryLoad,
                     double totalMemoryMB, std::chrono::system_clock::time_point now,
                     std::uint32_t tickNow) {
  stats = ResourceStatistics{};
  stats.StartTime = now;
  stats.StartTick = tickNow;
  stats.CpuMin = stats.CpuAverage = stats.CpuMax = cpuLoad;
  stats.MemoryMin = stats.MemoryAverage = stats.MemoryMax = memoryLoad;
  stats.TotalMemoryMB = totalMemoryMB;
}

void TSharedStatistics::Start(std::chrono::system_clock::time_point now, std::uint32_t tickNow) {
  std::lock_guard<std::mutex> guard(lock_);
  haveLatest_ = false;
  ResetStatistics(stats_, 0, 0, 0, now, tickNow);
}

void TSharedStatistics::ResetFromLatest(std::chrono::system_clock::time_point now,
                                        std::uint32_t tickNow) {
  std::lock_guard<std::mutex> guard(lock_);
  if (haveLatest_)
    ResetStatistics(stats_, lastCpuLoad_, lastMemoryLoad_, lastTotalMemoryMB_, now, tickNow);
  else
    ResetStatistics(stats_, 0, 0, 0, now, tickNow);
}

void TSharedStatistics::Update(double cpuLoad, double memoryLoad, double totalMemoryMB,
                               ResourceStatistics& sampleCopy, TLoadMeasure measure) {
  std::lock_guard<std::mutex> guard(lock_);
  if (haveLatest_ && measure != stats_.Measure) {
    // As the reset button does, at this moment: the tick count follows the wall clock.
    const auto now = std::chrono::system_clock::now();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - stats_.StartTime);
    ResetStatistics(stats_, cpuLoad, memoryLoad, totalMemoryMB, now,
                    stats_.StartTick + static_cast<std::uint32_t>(elapsed.count()));
    stats_.Measure = measure;
    stats_.SampleCount = 0;
  }
  if (!haveLatest_) {
    // The first sample since the start: the statistics start from it.
    ResetStatistics(stats_, cpuLoad, memoryLoad, totalMemoryMB, stats_.StartTime, stats_.StartTick);
    stats_.Measure = measure;
    haveLatest_ = true;
  }
  lastCpuLoad_ = cpuLoad;
  lastMemoryLoad_ = memoryLoad;
  lastTotalMemoryMB_ = totalMemoryMB;
  UpdateStatistics(stats_, cpuLoad, memoryLoad, totalMemoryMB);
  sampleCopy = stats_;
}

ResourceStatistics TSharedStatistics::Snapshot() const {
  std::lock_guard<std::mutex> guard(lock_);
  return stats_;
}

TIntervalBounds MonitorIntervalBounds(std::uint32_t rateMs) {
  const std::int64_t periodMs = std::clamp<std::int64_t>(rateMs, 10, 2000);
  constexpr std::int64_t kUnitsPerMs = 10000;
  return {periodMs * kUnitsPerMs / 2, std::max(4 * periodMs, periodMs + 2000) * kUnitsPerMs};
}

void InitialiseSample(ResourceSample& sample, TSharedLoadMeter& meter, MemoryReader readMemory,
                      bool physical, std::chrono::system_clock::time_point now,
                      std::uint32_t tickNow, TSharedStatistics& shared) {
  {
    const TSharedLoadMeter::TAccess m = meter.Lock();
    sample.ProcessorCount = m->CountProcessors();
    sample.ProcessorLoads.assign(sample.ProcessorCount, 0.0);
    m->CollectLoadSample();
  }
  // (The memory reader asks the process's meter for the version: outside its lock.)
  ApplyMemoryStatus(readMemory(physical), sample);
  sample.CpuLoad = 0;
  shared.Start(now, tickNow);
  sample.Statistics = shared.Snapshot();
}

namespace {

// The Utility measure's loads: each processor's and the total's "% Processor Utility",
// capped at 100. Failed: the system has no such counters, Time is counted instead.
TCounterReading UtilityLoads(TProcessorCounters& counters, std::int32_t n, double* loads,
                             TIntervalBounds bounds, double& total) {
  const TCounterReading r = counters.Read();
  if (r == TCounterReading::Failed || !counters.HasUtility()) return TCounterReading::Failed;
  if (r != TCounterReading::Ok) return r;
  const std::int64_t span = counters.SampleTime() - counters.PreviousSampleTime();
  if (span < bounds.Min100ns || span > bounds.Max100ns) return TCounterReading::Dropped;
  auto capped = [](double v) { return v < 0 ? 0.0 : v > 100 ? 100.0 : v; };
  total = capped(counters.UtilityPercent(counters.Processors()));
  if (n > 1)
    for (std::int32_t i = 0; i < n; ++i)
      loads[i] = i < counters.Processors() ? capped(counters.UtilityPercent(i)) : 0.0;
  return TCounterReading::Ok;
}

}  // namespace

bool RunSampleCycle(ResourceSample& sample, TSharedLoadMeter& meter, MemoryReader readMemory,
                    bool displayMemory, bool physical, TIntervalBounds bounds,
                    TSharedStatistics& shared, bool* stalled, TProcessorCounters* utility) {
  double* loads = sample.ProcessorLoads.data();
  const std::int32_t n = sample.ProcessorCount;
  double total = 0;
  bool covered = false;
  TLoadMeasure measure = TLoadMeasure::Time;
  if (stalled) *stalled = false;
  const TCounterReading r =
      utility ? UtilityLoads(*utility, n, loads, bounds, total) : TCounterReading::Failed;
  if (r != TCounterReading::Failed) {
    measure = TLoadMeasure::Utility;
    covered = r == TCounterReading::Ok;
  } else {
    // One hold of the lock: the verdict is of this cycle's reading.
    const TSharedLoadMeter::TAccess m = meter.Lock();
    covered = m->SampleProcessorLoadsWithin(n, loads, bounds.Min100ns, bounds.Max100ns, total);
    if (stalled) *stalled = !covered && m->LatestReadingStalled();
  }
  if (!covered) return false;
  sample.CpuLoad = total;
  sample.Measure = measure;
  if (displayMemory) ApplyMemoryStatus(readMemory(physical), sample);
  shared.Update(sample.CpuLoad, sample.MemoryLoad, sample.TotalMemoryMB, sample.Statistics, measure);
  return true;
}

std::uint32_t CycleSleepMs(std::uint32_t rateMs, std::uint32_t elapsedMs) {
  const std::int64_t left = std::int64_t{rateMs} - elapsedMs;
  if (left < 10) return 10;
  if (left > 2000) return 2000;
  return static_cast<std::uint32_t>(left);
}

double TscSpeedMhz(std::uint64_t t1, std::uint64_t t2) {
  const auto cycles = static_cast<std::uint32_t>(t2 - t1);
  return cycles / 500000.0;
}

std::int64_t RoundHalfEven(double value) {
  // nearbyint rounds in the current mode, which is to nearest with ties to even.
  return static_cast<std::int64_t>(std::nearbyint(value));
}
