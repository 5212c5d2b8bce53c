#pragma once
// The clock and the load as the "Processor Information" object counts them: its counters
// read twice and turned into per cent by the formula of each counter's type, as its
// definition gives it (never by a formula assumed from its name). Portable.
//
//   speed   = "Processor Frequency" (the nominal MHz) x "% Processor Performance" / 100
//   utility = "% Processor Utility" (busy time scaled by the clock against the nominal one;
//             above 100 under boost: whoever shows it as a load caps it)
//
// Each of "_Total" and of every processor. The speed readout is the one of "_Total", on
// hybrid processors too: that is the figure the system shows for the whole processor,
// while the highest per-core value of the performance cores would read above it (and
// which processor is which core type is the CPU library's knowledge, a layer above).
// Systems without the object or its counters (Wine, Windows before 7) fail the first
// reading, and the callers fall back.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sampling/uPerfData.h"

class IPerfPlatform;

// The counter between two readings in per cent, by the documented formula of its type:
//   PERF_AVERAGE_BULK              (N1 - N0) / (B1 - B0)
//   PERF_SAMPLE_FRACTION           100 (N1 - N0) / (B1 - B0)
//   PERF_RAW_FRACTION (and LARGE)  100 N1 / B1   (the later reading alone)
// False for another type, and for a reading to drop: a counter that went back, a base
// that did not move or went back (a raw fraction: a base of 0 or less).
bool CounterPercent(std::uint32_t type, const PerfCounterSample& earlier,
                    const PerfCounterSample& later, double& percent);

// The counters' names as the system's counter names list them (English).
inline constexpr const char16_t* kProcessorFrequencyName = u"Processor Frequency";
inline constexpr const char16_t* kProcessorPerformanceName = u"% Processor Performance";
inline constexpr const char16_t* kProcessorUtilityName = u"% Processor Utility";

enum class TCounterReading {
  Failed,   // the object or the frequency and performance counters are not there: for good
  First,    // the first reading: nothing to compare with yet
  Dropped,  // the total's performance did not move forward: nothing new
  Ok,
};

class TProcessorCounters {
 public:
  explicit TProcessorCounters(IPerfPlatform& platform) : platform_(platform) {}

  // Queries the object and compares the reading with the one before. Once Failed, it
  // stays Failed without asking the system again.
  TCounterReading Read();

  // Of the latest Ok reading. `instance` is a processor (group 0 first) or Processors()
  // for "_Total"; a per-processor value that could not be computed reads -1.
  std::int32_t Processors() const { return processors_; }
  double NominalMhz() const { return nominalMhz_; }
  double PerformancePercent(std::int32_t instance) const { return performance_[instance]; }
  // nominal x the total's performance / 100
  double SpeedMhz() const { return nominalMhz_ * performance_[processors_] / 100.0; }
  // Whether the object has "% Processor Utility" (Windows 8 and later), known from the
  // first reading; its per cent of the latest Ok reading, not capped.
  bool HasUtility() const { return hasUtility_; }
  double UtilityPercent(std::int32_t instance) const { return utility_[instance]; }
  // The latest reading's block time (100-ns units), and the one before.
  std::int64_t SampleTime() const;
  std::int64_t PreviousSampleTime() const;

 private:
  enum Counter : std::size_t { kFrequency, kPerformance, kUtility, kCounters };
  bool Prepare();
  bool Query();

  IPerfPlatform& platform_;
  bool failed_ = false, prepared_ = false;
  std::uint32_t objectIndex_ = 0;
  PerfWantedCounters wanted_;
  std::vector<std::uint8_t> buffer_;
  std::uint32_t length_ = 0;
  PerfCounterTable tables_[2];
  int latest_ = 0, readings_ = 0;
  std::int32_t processors_ = 0;
  double nominalMhz_ = 0;
  bool hasUtility_ = false;
  std::vector<double> performance_, utility_;
};
