#include "sampling/uProcessorCounters.h"

#include <algorithm>

#include "sampling/uPerfLib.h"

namespace {

// Differences as signed 64-bit numbers (wrapping, never undefined).
std::int64_t Delta(std::int64_t later, std::int64_t earlier) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(later) -
                                   static_cast<std::uint64_t>(earlier));
}

bool HasFormula(std::uint32_t type) {
  return type == kPerfAverageBulk || type == kPerfSampleFraction || type == kPerfRawFraction ||
         type == kPerfLargeRawFraction;
}
bool IsPlainCount(std::uint32_t type) {
  return type == kPerfCounterRawcount || type == kPerfCounterLargeRawcount;
}

}  // namespace

bool CounterPercent(std::uint32_t type, const PerfCounterSample& earlier,
                    const PerfCounterSample& later, double& percent) {
  switch (type) {
    case kPerfAverageBulk:
    case kPerfSampleFraction: {
      const std::int64_t n = Delta(later.Value, earlier.Value);
      const std::int64_t b = Delta(later.Base, earlier.Base);
      if (n < 0 || b <= 0) return false;
      const double ratio = static_cast<double>(n) / static_cast<double>(b);
      percent = type == kPerfSampleFraction ? 100.0 * ratio : ratio;
      return true;
    }
    case kPerfRawFraction:
    case kPerfLargeRawFraction:
      if (later.Base <= 0 || later.Value < 0) return false;
      percent = 100.0 * static_cast<double>(later.Value) / static_cast<double>(later.Base);
      return true;
    default:
      return false;
  }
}

bool TProcessorCounters::Prepare() {
  prepared_ = true;
  objectIndex_ = platform_.ProcessorInformationIndex();
  if (objectIndex_ == 0) return false;
  wanted_.TitleIndexes.assign(kCounters, {});
  wanted_.TitleIndexes[kFrequency] = platform_.PerfTitleIndexes(kProcessorFrequencyName);
  wanted_.TitleIndexes[kPerformance] = platform_.PerfTitleIndexes(kProcessorPerformanceName);
  wanted_.TitleIndexes[kUtility] = platform_.PerfTitleIndexes(kProcessorUtilityName);
  return !wanted_.TitleIndexes[kFrequency].empty() && !wanted_.TitleIndexes[kPerformance].empty();
}

bool TProcessorCounters::Query() {
  if (buffer_.empty()) buffer_.assign(kPerfBufferInitialSize, 0);
  auto size = static_cast<std::uint32_t>(buffer_.size());
  std::uint32_t returned = 0;
  long rc = platform_.QueryProcessorInformationData(buffer_.data(), size, returned);
  while (rc == kErrorMoreData && size < (64u << 20)) {
    size += std::max<std::uint32_t>(kPerfBufferGrowth, size / 2);
    buffer_.resize(size);  // keeps the room for the next query
    returned = 0;
    rc = platform_.QueryProcessorInformationData(buffer_.data(), size, returned);
  }
  if (rc != kErrorSuccess) return false;
  length_ = std::min(returned, size);
  return true;
}

TCounterReading TProcessorCounters::Read() {
  if (failed_) return TCounterReading::Failed;
  if (!prepared_ && !Prepare()) failed_ = true;
  if (failed_) return TCounterReading::Failed;
  const int next = readings_ == 0 ? latest_ : 1 - latest_;
  PerfCounterTable& table = tables_[next];
  if (!Query() || ReadProcessorInformationCounters(buffer_.data(), length_, objectIndex_, wanted_,
                                                   table) != PerfParseResult::Ok) {
    // Never read: the system has no such source. After readings have worked, a bad moment.
    failed_ = readings_ == 0;
    return failed_ ? TCounterReading::Failed : TCounterReading::Dropped;
  }
  if (!IsPlainCount(table.Types[kFrequency]) || !HasFormula(table.Types[kPerformance])) {
    failed_ = true;
    return TCounterReading::Failed;
  }
  hasUtility_ = HasFormula(table.Types[kUtility]);
  const PerfCounterTable& earlier = tables_[latest_];
  // From here on this reading is the latest: a dropped one starts the next span, so that
  // a counter that went back is measured from where it went.
  latest_ = next;
  if (readings_ == 0 || earlier.Processors != table.Processors || earlier.Types != table.Types) {
    readings_ = 1;  // (another number of processors starts anew)
    return TCounterReading::First;
  }
  readings_ = 2;
  const std::int32_t n = table.Processors;
  double total = 0;
  if (!CounterPercent(table.Types[kPerformance], earlier.At(n, kPerformance),
                      table.At(n, kPerformance), total) ||
      total <= 0)  // (no processor ever runs at no clock)
    return TCounterReading::Dropped;
  // The nominal clock: the total's, or where it reads none the highest processor's.
  double nominal = static_cast<double>(table.At(n, kFrequency).Value);
  for (std::int32_t i = 0; nominal <= 0 && i < n; ++i)
    nominal = std::max(nominal, static_cast<double>(table.At(i, kFrequency).Value));
  if (nominal <= 0) return TCounterReading::Dropped;
  processors_ = n;
  nominalMhz_ = nominal;
  performance_.assign(static_cast<std::size_t>(n) + 1, -1.0);
  utility_.assign(static_cast<std::size_t>(n) + 1, -1.0);
  for (std::int32_t i = 0; i <= n; ++i) {
    double v = 0;
    if (CounterPercent(table.Types[kPerformance], earlier.At(i, kPerformance),
                       table.At(i, kPerformance), v))
      performance_[i] = v;
    if (hasUtility_ &&
        CounterPercent(table.Types[kUtility], earlier.At(i, kUtility), table.At(i, kUtility), v))
      utility_[i] = v;
  }
  return TCounterReading::Ok;
}

std::int64_t TProcessorCounters::SampleTime() const { return tables_[latest_].SampleTime; }
std::int64_t TProcessorCounters::PreviousSampleTime() const { return tables_[1 - latest_].SampleTime; }
