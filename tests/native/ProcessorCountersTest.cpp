// The "Processor Information" counters: their reading by definition and type, the speed
// and utility over two readings, and the readings that are dropped or fail, over the
// blocks of ProcessorInformationFixture.h.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sampling/uMemory.h"
#include "sampling/uPerfLib.h"
#include "sampling/uProcessorCounters.h"
#include "sampling/uThreads.h"
#include "tests/native/PerfDataFixture.h"
#include "tests/native/ProcessorInformationFixture.h"

namespace {

using fixture::Put32;
using namespace fixture::info;

TEST(ProcessorCounters, SpeedIsTheNominalClockTimesThePerformance) {
  struct Case {
    const char* what;
    double perf;  // per cent over the span
    double mhz;
  };
  const Case cases[] = {{"boost", 183, 4392}, {"nominal", 100, 2400}, {"throttle", 35, 840}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CounterPlatform p;
    // Cumulative counters: 100 % up to the first reading, then `perf` over the span.
    p.Serve(BuildInfo(Standard(), Machine(1000000, 100, 50), 0));
    std::vector<Instance> later = Machine(2000000, 100, 50);
    for (Instance& in : later) in.Values[2] = 1000000 * 100 + static_cast<std::int64_t>(1000000 * c.perf);
    p.Serve(BuildInfo(Standard(), later, 1));
    TProcessorCounters counters(p);
    EXPECT_EQ(counters.Read(), TCounterReading::First);
    ASSERT_EQ(counters.Read(), TCounterReading::Ok);
    EXPECT_EQ(counters.Processors(), 2);
    EXPECT_DOUBLE_EQ(counters.NominalMhz(), 2400);
    EXPECT_DOUBLE_EQ(counters.PerformancePercent(2), c.perf);
    EXPECT_DOUBLE_EQ(counters.PerformancePercent(0), c.perf);
    EXPECT_DOUBLE_EQ(counters.SpeedMhz(), c.mhz);
  }
}

// The readout follows "_Total", as the system shows it for the whole processor: on a
// hybrid processor the performance cores run above it and the efficient ones below.
TEST(ProcessorCounters, HybridProcessorsShowTheTotalWithEachCoreApart) {
  CounterPlatform p;
  p.Serve(BuildInfo(Standard(), {At(u"0,0", 2400, 1000, 0, 0), At(u"0,1", 2400, 1000, 0, 0),
                                 At(u"_Total", 2400, 1000, 0, 0)}, 0));
  p.Serve(BuildInfo(Standard(), {At(u"0,0", 2400, 2000, 100, 0), At(u"0,1", 2400, 2000, 50, 0),
                                 At(u"_Total", 2400, 2000, 75, 0)}, 1));
  TProcessorCounters counters(p);
  counters.Read();
  ASSERT_EQ(counters.Read(), TCounterReading::Ok);
  EXPECT_DOUBLE_EQ(counters.PerformancePercent(0), 200);  // a performance core
  EXPECT_DOUBLE_EQ(counters.PerformancePercent(1), 100);  // an efficient core
  EXPECT_DOUBLE_EQ(counters.PerformancePercent(2), 150);
  EXPECT_DOUBLE_EQ(counters.SpeedMhz(), 3600);
}

// A counter that goes back or a base that does not move drops the reading: nothing new is
// shown, and the next span is measured from the dropped reading.
TEST(ProcessorCounters, ReadingsThatCannotBeMeasuredAreDropped) {
  CounterPlatform p;
  p.Serve(BuildInfo(Standard(), Machine(1000, 100, 0), 0));
  p.Serve(BuildInfo(Standard(), Machine(1000, 100, 0), 1));  // the base did not move
  std::vector<Instance> back = Machine(2000, 100, 0);
  for (Instance& in : back) in.Values[2] = 50;  // the counter went back
  p.Serve(BuildInfo(Standard(), back, 2));
  std::vector<Instance> after = Machine(3000, 100, 0);
  for (Instance& in : after) in.Values[2] = 50 + 1000 * 120;
  p.Serve(BuildInfo(Standard(), after, 3));
  TProcessorCounters counters(p);
  EXPECT_EQ(counters.Read(), TCounterReading::First);
  EXPECT_EQ(counters.Read(), TCounterReading::Dropped);
  EXPECT_EQ(counters.Read(), TCounterReading::Dropped);
  ASSERT_EQ(counters.Read(), TCounterReading::Ok);
  EXPECT_DOUBLE_EQ(counters.PerformancePercent(2), 120);
}

// Each type by its own formula; a type without one fails the source.
TEST(ProcessorCounters, CounterTypesByTheirFormula) {
  const PerfCounterSample n0{100, 1000}, n1{600, 2000};
  struct Case {
    std::uint32_t type;
    bool known;
    double percent;
  };
  const Case cases[] = {{kPerfAverageBulk, true, 0.5},     {kPerfSampleFraction, true, 50},
                        {kPerfRawFraction, true, 30},      {kPerfLargeRawFraction, true, 30},
                        {kPerfCounterRawcount, false, 0},  {0x20570500, false, 0}};
  for (const Case& c : cases) {
    double v = -1;
    EXPECT_EQ(CounterPercent(c.type, n0, n1, v), c.known) << std::hex << c.type;
    if (c.known) {
      EXPECT_DOUBLE_EQ(v, c.percent) << std::hex << c.type;
    }
  }
  CounterPlatform p;
  p.Serve(BuildInfo(Standard(0x20570500), Machine(1000, 100, 0), 0));
  TProcessorCounters counters(p);
  EXPECT_EQ(counters.Read(), TCounterReading::Failed);
}

// Where the object or its counters are missing, the first reading fails and the source
// is never asked again: Wine's case, and a Windows before these counters.
TEST(ProcessorCounters, MissingCountersFailForGood) {
  {
    CounterPlatform p;
    p.InformationIndex = 0;  // no "Processor Information" object
    TProcessorCounters counters(p);
    EXPECT_EQ(counters.Read(), TCounterReading::Failed);
    EXPECT_EQ(counters.Read(), TCounterReading::Failed);
    EXPECT_EQ(p.InformationQueries, 0);
  }
  {
    CounterPlatform p;
    p.Named = false;  // the names do not list the counters
    TProcessorCounters counters(p);
    EXPECT_EQ(counters.Read(), TCounterReading::Failed);
  }
  {
    CounterPlatform p;  // listed, but the object has no performance counter
    std::vector<Counter> noPerformance = Standard();
    noPerformance.erase(noPerformance.begin() + 2, noPerformance.begin() + 4);
    std::vector<Instance> rows = Machine(1000, 100, 0);
    for (Instance& in : rows) in.Values.erase(in.Values.begin() + 2, in.Values.begin() + 4);
    p.Serve(BuildInfo(noPerformance, rows, 0));
    TProcessorCounters counters(p);
    EXPECT_EQ(counters.Read(), TCounterReading::Failed);
    const int queries = p.InformationQueries;
    EXPECT_EQ(counters.Read(), TCounterReading::Failed);
    EXPECT_EQ(p.InformationQueries, queries);
  }
  {
    CounterPlatform p;  // a block cut short
    std::vector<std::uint8_t> cut = BuildInfo(Standard(), Machine(1000, 100, 0), 0);
    cut.resize(cut.size() - 4);
    Put32(cut, 20, static_cast<std::uint32_t>(cut.size()));
    p.Serve(cut);
    TProcessorCounters counters(p);
    EXPECT_EQ(counters.Read(), TCounterReading::Failed);
  }
  {
    CounterPlatform p;  // a rate counter without its base after it
    std::vector<Counter> noBase = Standard();
    noBase[3].Type = kPerfCounterRawcount;
    p.Serve(BuildInfo(noBase, Machine(1000, 100, 0), 0));
    TProcessorCounters counters(p);
    EXPECT_EQ(counters.Read(), TCounterReading::Failed);
  }
}

MemoryStatus SomeMemory(bool) { return MemoryStatus{8ull << 30, 3ull << 30}; }

// The monitor's cycle counts either measure over the same moments: Time from the
// "Processor" object's idle time, Utility from "% Processor Utility" capped at 100; a
// change of measure starts the statistics anew.
TEST(LoadMeasure, UtilityAndTimeOverTheSameSpan) {
  CounterPlatform p;
  using fixture::Object;
  // Counted, then read again at the start, within the same millisecond.
  for (int i = 0; i < 2; ++i)
    p.Answers.push_back({kErrorSuccess, fixture::Build({Object{kProcessorObjectIndex, {6}, {0, 0, 0}}}).Bytes});
  p.Answers.push_back({kErrorSuccess, fixture::Build({Object{kProcessorObjectIndex, {6}, {7500000, 2500000, 5000000}}},
                                                     fixture::Time{.Second = 1})
                                          .Bytes});
  p.Serve(BuildInfo(Standard(), {At(u"0,0", 2400, 0, 0, 0), At(u"0,1", 2400, 0, 0, 0), At(u"_Total", 2400, 0, 0, 0)}, 0));
  p.Serve(BuildInfo(Standard(), {At(u"0,0", 2400, 1000, 180, 150), At(u"0,1", 2400, 1000, 60, 40),
                                 At(u"_Total", 2400, 1000, 120, 95)}, 1));
  TSharedLoadMeter meter(p);
  meter.Lock()->InitLoadMeter();
  TProcessorCounters utility(p);
  ResourceSample s;
  TSharedStatistics shared;
  InitialiseSample(s, meter, SomeMemory, true, {}, 0, shared);
  const TIntervalBounds bounds = MonitorIntervalBounds(1000);
  EXPECT_FALSE(RunSampleCycle(s, meter, SomeMemory, true, true, bounds, shared, nullptr, &utility))
      << "the counters' first reading only starts the span";
  ASSERT_TRUE(RunSampleCycle(s, meter, SomeMemory, true, true, bounds, shared, nullptr, &utility));
  EXPECT_EQ(s.Measure, TLoadMeasure::Utility);
  EXPECT_DOUBLE_EQ(s.ProcessorLoads[0], 100.0);  // 150 % capped
  EXPECT_DOUBLE_EQ(s.ProcessorLoads[1], 40.0);
  EXPECT_DOUBLE_EQ(s.CpuLoad, 95.0);
  EXPECT_EQ(s.Statistics.Measure, TLoadMeasure::Utility);
  ASSERT_TRUE(RunSampleCycle(s, meter, SomeMemory, true, true, bounds, shared));
  EXPECT_EQ(s.Measure, TLoadMeasure::Time);
  EXPECT_DOUBLE_EQ(s.ProcessorLoads[0], 25.0);
  EXPECT_DOUBLE_EQ(s.ProcessorLoads[1], 75.0);
  EXPECT_DOUBLE_EQ(s.CpuLoad, 50.0);
  const ResourceStatistics st = shared.Snapshot();
  EXPECT_EQ(st.Measure, TLoadMeasure::Time);
  EXPECT_EQ(st.SampleCount, 1u) << "started anew with the other measure";
  EXPECT_DOUBLE_EQ(st.CpuMax, 50.0);
}

// Where the system has no utility counter, the Utility measure counts Time: as before.
TEST(LoadMeasure, WithoutTheCountersUtilityCountsTime) {
  CounterPlatform p;
  p.InformationIndex = 0;
  using fixture::Object;
  // Counted, then read again at the start, within the same millisecond.
  for (int i = 0; i < 2; ++i)
    p.Answers.push_back({kErrorSuccess, fixture::Build({Object{kProcessorObjectIndex, {6}, {0, 0, 0}}}).Bytes});
  p.Answers.push_back({kErrorSuccess, fixture::Build({Object{kProcessorObjectIndex, {6}, {7500000, 2500000, 5000000}}},
                                                     fixture::Time{.Second = 1})
                                          .Bytes});
  TSharedLoadMeter meter(p);
  meter.Lock()->InitLoadMeter();
  TProcessorCounters utility(p);
  ResourceSample s;
  TSharedStatistics shared;
  InitialiseSample(s, meter, SomeMemory, true, {}, 0, shared);
  ASSERT_TRUE(RunSampleCycle(s, meter, SomeMemory, true, true, MonitorIntervalBounds(1000), shared, nullptr, &utility));
  EXPECT_EQ(s.Measure, TLoadMeasure::Time);
  EXPECT_DOUBLE_EQ(s.CpuLoad, 50.0);
}

// A name may stand for counters of several objects: every index is kept, in order.
TEST(ProcessorCounters, EveryIndexOfANameIsFound) {
  static constexpr char16_t kList[] = u"1\0\0" u"1846\0Processor Frequency\0" u"238\0Processor\0"
                                      u"x\0Processor Frequency\0" u"2206\0Processor Frequency\0";
  const std::u16string_view names(kList, std::size(kList) - 1);
  EXPECT_EQ(PerfTitleIndexesOf(names.data(), names.size(), kProcessorFrequencyName),
            (std::vector<std::uint32_t>{1846, 2206}));
  EXPECT_TRUE(PerfTitleIndexesOf(names.data(), names.size(), kProcessorUtilityName).empty());
}

}  // namespace
