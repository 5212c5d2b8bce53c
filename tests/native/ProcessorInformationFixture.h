#pragma once
// "Processor Information" blocks built like the system's (typed counters of 4 and 8 bytes,
// each rate counter followed by its base) and a platform that serves them, for the tests
// of the processor counters and of what is built from them.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sampling/uPerfData.h"
#include "sampling/uProcessorCounters.h"
#include "tests/native/PerfDataFixture.h"

namespace fixture::info {

constexpr std::uint32_t kInfoIndex = 1848;  // as a system's counter names might give it
constexpr std::uint32_t kFrequency = 3000, kPerformance = 3002, kPerformanceBase = 3003,
                        kUtility = 3004, kUtilityBase = 3005;

struct Counter {
  std::uint32_t Index, Type, Size;
};
// The object's counters as the system defines them: the idle time, the nominal clock,
// performance and utility each with its base.
inline std::vector<Counter> Standard(std::uint32_t rateType = kPerfAverageBulk) {
  return {{kIdleTimeCounterIndex, 0x20570500, 8}, {kFrequency, kPerfCounterRawcount, 4},
          {kPerformance, rateType, 8},           {kPerformanceBase, kPerfAverageBase, 4},
          {kUtility, rateType, 8},               {kUtilityBase, kPerfAverageBase, 4}};
}

// One instance: its name and a value for each counter.
struct Instance {
  std::u16string Name;
  std::vector<std::int64_t> Values;
};

inline std::vector<std::uint8_t> BuildInfo(const std::vector<Counter>& counters,
                                    const std::vector<Instance>& instances, std::uint16_t second) {
  std::vector<std::uint8_t> b(fixture::kDataHeader, 0);
  Put32(b, 8, 1);
  Put32(b, 24, fixture::kDataHeader);
  Put32(b, 28, 1);
  const std::size_t t = 36;  // SYSTEMTIME
  Put16(b, t, 2026);
  Put16(b, t + 2, 12);
  Put16(b, t + 6, 25);
  Put16(b, t + 8, 12);
  Put16(b, t + 12, second);
  const std::size_t start = b.size();
  const std::size_t defs = fixture::kObjectHeader + counters.size() * fixture::kCounterDef;
  const std::size_t counterBlock = 8 + 8 * counters.size();
  b.resize(start + defs, 0);
  Put32(b, start + 4, static_cast<std::uint32_t>(defs));
  Put32(b, start + 8, fixture::kObjectHeader);
  Put32(b, start + 12, kInfoIndex);
  Put32(b, start + 32, static_cast<std::uint32_t>(counters.size()));
  Put32(b, start + 40, static_cast<std::uint32_t>(instances.size()));
  for (std::size_t j = 0; j < counters.size(); ++j) {
    const std::size_t d = start + fixture::kObjectHeader + j * fixture::kCounterDef;
    Put32(b, d, fixture::kCounterDef);
    Put32(b, d + 4, counters[j].Index);
    Put32(b, d + 28, counters[j].Type);
    Put32(b, d + 32, counters[j].Size);
    Put32(b, d + 36, static_cast<std::uint32_t>(8 + 8 * j));
  }
  for (const Instance& in : instances) {
    const std::size_t at = b.size();
    const std::size_t length = (24 + 2 * (in.Name.size() + 1) + 7) / 8 * 8;
    b.resize(at + length + counterBlock, 0);
    Put32(b, at, static_cast<std::uint32_t>(length));
    Put32(b, at + 16, 24);
    Put32(b, at + 20, static_cast<std::uint32_t>(2 * (in.Name.size() + 1)));
    for (std::size_t c = 0; c < in.Name.size(); ++c) Put16(b, at + 24 + 2 * c, in.Name[c]);
    const std::size_t cb = at + length;
    Put32(b, cb, static_cast<std::uint32_t>(counterBlock));
    for (std::size_t j = 0; j < counters.size(); ++j) {
      if (counters[j].Size == 8)
        Put64(b, cb + 8 + 8 * j, in.Values[j]);
      else
        Put32(b, cb + 8 + 8 * j, static_cast<std::uint32_t>(in.Values[j]));
    }
  }
  Put32(b, start, static_cast<std::uint32_t>(b.size() - start));
  Put32(b, 20, static_cast<std::uint32_t>(b.size()));
  return b;
}

// Values of the standard counters: the nominal MHz, then the performance and utility
// counters with their bases (a base of `ticks`, the counters `ticks` x per cent).
inline Instance At(std::u16string name, std::int64_t mhz, std::int64_t ticks, double perfPercent,
            double utilityPercent) {
  return {std::move(name),
          {0, mhz, static_cast<std::int64_t>(ticks * perfPercent), ticks,
           static_cast<std::int64_t>(ticks * utilityPercent), ticks}};
}

// Two processors and the totals, all at the same per cents.
inline std::vector<Instance> Machine(std::int64_t ticks, double perf, double utility, std::int64_t mhz = 2400) {
  return {At(u"0,0", mhz, ticks, perf, utility), At(u"0,1", mhz, ticks, perf, utility),
          At(u"0,_Total", mhz, ticks, perf, utility), At(u"_Total", mhz, ticks, perf, utility)};
}

struct CounterPlatform : fixture::FakePlatform {
  bool Named = true;
  std::vector<std::uint32_t> PerfTitleIndexes(std::u16string_view name) override {
    if (!Named) return {};
    if (name == kProcessorFrequencyName) return {200, kFrequency};  // another object's first
    if (name == kProcessorPerformanceName) return {kPerformance};
    if (name == kProcessorUtilityName) return {kUtility};
    return {};
  }
  void Serve(std::vector<std::uint8_t> block) { InformationAnswers.push_back({kErrorSuccess, std::move(block)}); }
  CounterPlatform() { InformationIndex = kInfoIndex; }
};

}  // namespace fixture::info
