// Statistics, the monitor's cycle on a fixture meter, its sleep, and the clock arithmetic.
#include <gtest/gtest.h>

#include "PerfDataFixture.h"
#include "sampling/uMemory.h"
#include "sampling/uThreads.h"

namespace {

TEST(Statistics, MinMeanMaxAndReset) {
  ResourceStatistics st;
  const auto now = std::chrono::system_clock::now();
  ResetStatistics(st, 50, 40, 8192, now, 1234);
  EXPECT_EQ(st.SampleCount, 0u);
  EXPECT_EQ(st.StartTick, 1234u);
  EXPECT_EQ(st.StartTime, now);
  for (double cpu : {20.0, 80.0, 50.0}) UpdateStatistics(st, cpu, 100 - cpu, 4096);
  EXPECT_EQ(st.SampleCount, 3u);
  EXPECT_DOUBLE_EQ(st.CpuMin, 20.0);
  EXPECT_DOUBLE_EQ(st.CpuMax, 80.0);
  EXPECT_DOUBLE_EQ(st.CpuAverage, 50.0);
  EXPECT_DOUBLE_EQ(st.MemoryMin, 20.0);
  EXPECT_DOUBLE_EQ(st.MemoryMax, 80.0);
  EXPECT_DOUBLE_EQ(st.MemoryAverage, 50.0);
  EXPECT_DOUBLE_EQ(st.TotalMemoryMB, 4096.0);
  // After a reset the mean is the first sample itself, whatever the reset's loads were.
  ResetStatistics(st, 90, 90, 4096, now, 0);
  UpdateStatistics(st, 10, 30, 4096);
  EXPECT_EQ(st.SampleCount, 1u);
  EXPECT_DOUBLE_EQ(st.CpuAverage, 10.0);
  EXPECT_DOUBLE_EQ(st.MemoryAverage, 30.0);
  EXPECT_DOUBLE_EQ(st.CpuMin, 10.0);
  EXPECT_DOUBLE_EQ(st.CpuMax, 90.0);
}

TEST(Statistics, SharedResetStartsFromTheLatestSample) {
  TSharedStatistics shared;
  ResourceStatistics copy;
  shared.Start({}, 5);
  shared.Update(30, 40, 2000, copy);
  shared.Update(50, 60, 2000, copy);
  EXPECT_EQ(copy.SampleCount, 2u);
  EXPECT_DOUBLE_EQ(copy.CpuMax, 50.0);
  EXPECT_EQ(shared.Snapshot().SampleCount, copy.SampleCount);
  // The reset button: min = mean = max = the loads of the latest sample.
  shared.ResetFromLatest({}, 99);
  const ResourceStatistics st = shared.Snapshot();
  EXPECT_EQ(st.SampleCount, 0u);
  EXPECT_EQ(st.StartTick, 99u);
  EXPECT_DOUBLE_EQ(st.CpuMin, 50.0);
  EXPECT_DOUBLE_EQ(st.CpuMax, 50.0);
  EXPECT_DOUBLE_EQ(st.MemoryAverage, 60.0);
  EXPECT_DOUBLE_EQ(st.TotalMemoryMB, 2000.0);
}

TEST(Statistics, BeforeTheFirstSampleNothingSeedsThem) {
  // Started, and reset at once (the reset button right after the start): the first
  // sample alone sets min, mean and max.
  TSharedStatistics shared;
  ResourceStatistics copy;
  shared.Start({}, 7);
  EXPECT_EQ(shared.Snapshot().StartTick, 7u);
  shared.ResetFromLatest({}, 8);
  shared.Update(40, 30, 1000, copy);
  EXPECT_EQ(copy.SampleCount, 1u);
  EXPECT_EQ(copy.StartTick, 8u);
  EXPECT_DOUBLE_EQ(copy.CpuMin, 40.0);
  EXPECT_DOUBLE_EQ(copy.CpuMax, 40.0);
  EXPECT_DOUBLE_EQ(copy.MemoryMin, 30.0);
  shared.Update(20, 30, 1000, copy);
  EXPECT_DOUBLE_EQ(copy.CpuMin, 20.0);
  EXPECT_DOUBLE_EQ(copy.CpuMax, 40.0);
  EXPECT_DOUBLE_EQ(copy.CpuAverage, 30.0);
}

TEST(MonitorCycle, SleepIsBounded) {
  struct Case {
    std::uint32_t rate, elapsed, sleep;
  };
  for (const Case c : {Case{500, 20, 480}, Case{5000, 0, 2000}, Case{500, 700, 10}, Case{15, 10, 10},
                       Case{65535, 65535, 10}, Case{2010, 10, 2000}}) {
    EXPECT_EQ(CycleSleepMs(c.rate, c.elapsed), c.sleep) << c.rate << " " << c.elapsed;
  }
}

MemoryStatus EightGiBThreeFree(bool physical) {
  return physical ? MemoryStatus{8ull << 30, 3ull << 30} : MemoryStatus{16ull << 30, 12ull << 30};
}

constexpr std::int64_t kMs = 10000;  // 100-ns units

TEST(MonitorCycle, IntervalBoundsFollowTheCycle) {
  struct Case {
    std::uint32_t rate;
    std::int64_t minMs, maxMs;
  };
  for (const Case c : {Case{500, 250, 2500}, Case{1000, 500, 4000}, Case{2000, 1000, 8000},
                       Case{5000, 1000, 8000}, Case{0, 5, 2010}}) {
    const TIntervalBounds b = MonitorIntervalBounds(c.rate);
    EXPECT_EQ(b.Min100ns, c.minMs * kMs) << c.rate;
    EXPECT_EQ(b.Max100ns, c.maxMs * kMs) << c.rate;
  }
}

TEST(MonitorCycle, StartAndCycleOnAFixtureMeter) {
  fixture::FakePlatform p;
  using fixture::Object;
  const auto first = fixture::Build({Object{kProcessorObjectIndex, {6}, {0, 0, 0}}}).Bytes;
  p.Answers.push_back({kErrorSuccess, first});  // the owner's priming collection
  p.Answers.push_back({kErrorSuccess, first});  // the thread's start, within the same millisecond
  p.Answers.push_back({kErrorSuccess,
                       fixture::Build({Object{kProcessorObjectIndex, {6}, {2500000, 7500000, 0}}},
                                      fixture::Time{.Second = 1})
                           .Bytes});
  TSharedLoadMeter meter(p);
  meter.Lock()->InitLoadMeter();
  meter.Lock()->CollectLoadSample();  // the owner's priming collection
  ResourceSample s;
  TSharedStatistics shared;
  InitialiseSample(s, meter, EightGiBThreeFree, true, {}, 0, shared);
  EXPECT_EQ(s.ProcessorCount, 2);  // two processors and the total
  EXPECT_EQ(s.CpuLoad, 0.0);
  EXPECT_EQ(s.Statistics.SampleCount, 0u);
  EXPECT_DOUBLE_EQ(s.MemoryLoad, 62.5);
  const TIntervalBounds second = MonitorIntervalBounds(1000);
  ASSERT_TRUE(RunSampleCycle(s, meter, EightGiBThreeFree, false, false, second, shared));
  EXPECT_DOUBLE_EQ(s.ProcessorLoads[0], 75.0);
  EXPECT_DOUBLE_EQ(s.ProcessorLoads[1], 25.0);
  EXPECT_DOUBLE_EQ(s.CpuLoad, 50.0);
  EXPECT_DOUBLE_EQ(s.MemoryLoad, 62.5);  // memory display off: the last reading counts again
  EXPECT_EQ(s.Statistics.SampleCount, 1u);
  EXPECT_DOUBLE_EQ(s.Statistics.CpuAverage, 50.0);
  EXPECT_DOUBLE_EQ(s.Statistics.CpuMin, 50.0);
  RunSampleCycle(s, meter, EightGiBThreeFree, true, false, kAnyInterval, shared);  // page-file figures
  EXPECT_DOUBLE_EQ(s.MemoryLoad, 25.0);
  EXPECT_DOUBLE_EQ(s.TotalMemoryMB, 16384.0);
}

// A start as it runs under Wine: the processor information with a precise clock and idle
// times that move in 10-ms steps, read by the owner and by the thread's start a few
// microseconds apart. Those readings only open the first cycle's span: the statistics
// start from the first whole cycle, half busy here.
TEST(MonitorCycle, StartupReadingsNeverShowAsLoad) {
  fixture::FakePlatform p;
  p.Answers.push_back({kErrorSuccess, fixture::Build({}).Bytes});  // no "Processor" object
  p.IdleAvailable = true;
  p.Idle = {0, 0};
  p.IdleTime = 1000 * kMs;
  TSharedLoadMeter meter(p);
  meter.Lock()->InitLoadMeter();
  meter.Lock()->CollectLoadSample();  // the owner's
  p.IdleTime += 3;            // 0.3 us later, no idle step: 100 % busy if it counted
  ResourceSample s;
  TSharedStatistics shared;
  InitialiseSample(s, meter, EightGiBThreeFree, true, {}, 0, shared);
  EXPECT_EQ(s.CpuLoad, 0.0);
  const TIntervalBounds bounds = MonitorIntervalBounds(500);
  for (int cycle = 1; cycle <= 3; ++cycle) {
    p.IdleTime += 500 * kMs;
    p.Idle = {p.Idle[0] + 250 * kMs, p.Idle[1] + 250 * kMs};
    ASSERT_TRUE(RunSampleCycle(s, meter, EightGiBThreeFree, true, true, bounds, shared)) << cycle;
  }
  EXPECT_DOUBLE_EQ(s.CpuLoad, 50.0);
  const ResourceStatistics st = shared.Snapshot();
  EXPECT_EQ(st.SampleCount, 3u);
  EXPECT_DOUBLE_EQ(st.CpuMax, 50.0);
  EXPECT_DOUBLE_EQ(st.CpuMin, 50.0);
  EXPECT_DOUBLE_EQ(st.CpuAverage, 50.0);
}

// The spans a cycle reads over, on a fake clock: after each odd one the previous loads
// stand, nothing enters the statistics, and the next cycle measures afresh from it.
TEST(MonitorCycle, ReadingsOverAWrongSpanAreDropped) {
  struct Case {
    const char* name;
    std::int64_t span, idle;  // of the odd reading, 100-ns units
  };
  const Case cases[] = {
      {"resume from an hour of sleep", 3600 * 1000 * kMs, 500 * kMs},
      {"clock set back an hour", -3600 * 1000 * kMs, 0},
      {"a minute without a cycle", 60 * 1000 * kMs, 500 * kMs},
      {"another caller collected 2 ms before", 2 * kMs, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::FakePlatform p;
    p.IdleAvailable = true;
    p.Idle = {0};
    p.IdleTime = 7200 * 1000 * kMs;
    TSharedLoadMeter meter(p);
    meter.Lock()->InitLoadMeter();
    ResourceSample s;
    TSharedStatistics shared;
    InitialiseSample(s, meter, EightGiBThreeFree, true, {}, 0, shared);
    const TIntervalBounds bounds = MonitorIntervalBounds(1000);
    // A cycle a quarter busy.
    p.IdleTime += 1000 * kMs;
    p.Idle[0] += 750 * kMs;
    ASSERT_TRUE(RunSampleCycle(s, meter, EightGiBThreeFree, true, true, bounds, shared));
    ASSERT_DOUBLE_EQ(s.CpuLoad, 25.0);
    // The odd one.
    p.IdleTime += c.span;
    p.Idle[0] += c.idle;
    EXPECT_FALSE(RunSampleCycle(s, meter, EightGiBThreeFree, true, true, bounds, shared));
    EXPECT_DOUBLE_EQ(s.CpuLoad, 25.0);
    EXPECT_EQ(shared.Snapshot().SampleCount, 1u);
    // The next cycle, three quarters busy, counts from the odd reading.
    p.IdleTime += 1000 * kMs;
    p.Idle[0] += 250 * kMs;
    ASSERT_TRUE(RunSampleCycle(s, meter, EightGiBThreeFree, true, true, bounds, shared));
    EXPECT_DOUBLE_EQ(s.CpuLoad, 75.0);
    const ResourceStatistics st = shared.Snapshot();
    EXPECT_EQ(st.SampleCount, 2u);
    EXPECT_DOUBLE_EQ(st.CpuMax, 75.0);
    EXPECT_DOUBLE_EQ(st.CpuAverage, 50.0);
  }
}

// A source that stopped (a frozen /proc/stat under Wine): time passes, no counter moves.
// Read as loads, every processor would be 100 % busy and the statistics would record it;
// such a reading is dropped and counted as stalled. Where the source counts no busy time
// it cannot be told from a fully busy machine, and neither can idle times that stand
// still while the busy time moves.
TEST(MonitorCycle, AReadingWhereNoCounterMovedIsDroppedAsStalled) {
  constexpr std::int64_t kMs = 10000;
  struct Case {
    const char* name;
    bool busyCounted;
    std::int64_t busyStep;  // during the odd cycle
    bool dropped;
  };
  const Case cases[] = {
      {"idle and busy stand still", true, 0, true},
      {"fully busy: only the busy time moves", true, 2000 * kMs, false},
      {"no busy time counted", false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::FakePlatform p;
    p.IdleAvailable = true;
    p.BusyCounted = c.busyCounted;
    p.Idle = {0, 0};
    TSharedLoadMeter meter(p);
    meter.Lock()->InitLoadMeter();
    ResourceSample s;
    TSharedStatistics shared;
    InitialiseSample(s, meter, EightGiBThreeFree, true, {}, 0, shared);
    const TIntervalBounds bounds = MonitorIntervalBounds(1000);
    // A cycle a quarter busy on both processors.
    p.IdleTime += 1000 * kMs;
    for (auto& idle : p.Idle) idle += 750 * kMs;
    p.Busy += 2 * 250 * kMs;
    bool stalled = true;
    ASSERT_TRUE(RunSampleCycle(s, meter, EightGiBThreeFree, true, true, bounds, shared, &stalled));
    EXPECT_FALSE(stalled);
    ASSERT_DOUBLE_EQ(s.CpuLoad, 25.0);
    // The odd cycle: a full interval passes, the idle times stand still.
    p.IdleTime += 1000 * kMs;
    p.Busy += c.busyStep;
    EXPECT_EQ(RunSampleCycle(s, meter, EightGiBThreeFree, true, true, bounds, shared, &stalled), !c.dropped);
    EXPECT_EQ(stalled, c.dropped);
    EXPECT_EQ(meter.Lock()->LatestReadingStalled(), c.dropped);
    const ResourceStatistics st = shared.Snapshot();
    if (c.dropped) {
      EXPECT_DOUBLE_EQ(s.CpuLoad, 25.0);
      EXPECT_EQ(st.SampleCount, 1u);
      EXPECT_DOUBLE_EQ(st.CpuMax, 25.0);
    } else {
      EXPECT_DOUBLE_EQ(s.CpuLoad, 100.0);
      EXPECT_EQ(st.SampleCount, 2u);
    }
    // The counters move again: the next cycle counts from the odd reading.
    p.IdleTime += 1000 * kMs;
    for (auto& idle : p.Idle) idle += 500 * kMs;
    p.Busy += 2 * 500 * kMs;
    ASSERT_TRUE(RunSampleCycle(s, meter, EightGiBThreeFree, true, true, bounds, shared, &stalled));
    EXPECT_FALSE(stalled);
    EXPECT_DOUBLE_EQ(s.CpuLoad, 50.0);
  }
}

// The performance data's time base is the wall clock: set back, it reads as a negative span.
TEST(MonitorCycle, PerformanceDataClockSetBackIsDropped) {
  fixture::FakePlatform p;
  using fixture::Object;
  using fixture::Time;
  const auto block = [](std::int64_t idle, Time t) {
    return fixture::Build({Object{kProcessorObjectIndex, {6}, {idle}}}, t).Bytes;
  };
  p.Answers.push_back({kErrorSuccess, block(0, Time{.Hour = 12})});  // counting the processors
  p.Answers.push_back({kErrorSuccess, block(0, Time{.Hour = 12})});  // the start
  p.Answers.push_back({kErrorSuccess, block(7500000, Time{.Hour = 12, .Second = 1})});
  p.Answers.push_back({kErrorSuccess, block(7500000, Time{.Hour = 11, .Second = 1})});
  p.Answers.push_back({kErrorSuccess, block(7500000 + 5000000, Time{.Hour = 11, .Second = 2})});
  TSharedLoadMeter meter(p);
  meter.Lock()->InitLoadMeter();
  ResourceSample s;
  TSharedStatistics shared;
  InitialiseSample(s, meter, EightGiBThreeFree, true, {}, 0, shared);
  const TIntervalBounds bounds = MonitorIntervalBounds(1000);
  ASSERT_TRUE(RunSampleCycle(s, meter, EightGiBThreeFree, true, true, bounds, shared));
  EXPECT_DOUBLE_EQ(s.CpuLoad, 25.0);
  EXPECT_FALSE(RunSampleCycle(s, meter, EightGiBThreeFree, true, true, bounds, shared));
  ASSERT_TRUE(RunSampleCycle(s, meter, EightGiBThreeFree, true, true, bounds, shared));
  EXPECT_DOUBLE_EQ(s.CpuLoad, 50.0);
  EXPECT_DOUBLE_EQ(shared.Snapshot().CpuMax, 50.0);
}

TEST(ClockSpeed, TimeStampCounterArithmetic) {
  EXPECT_DOUBLE_EQ(TscSpeedMhz(1000, 1000 + 1197000000ull), 2394.0);
  // Only the low 32 bits of the difference count, also across a wrap of the low half.
  EXPECT_DOUBLE_EQ(TscSpeedMhz(0xFFFFFFF0ull, 0x1'0000'0010ull + 500000), 1.000064);
  EXPECT_DOUBLE_EQ(TscSpeedMhz(0, 5'000'000'000ull), (5'000'000'000ull & 0xFFFFFFFFu) / 500000.0);
}

TEST(ClockSpeed, RoundingHalvesToEven) {
  struct Case {
    double v;
    std::int64_t r;
  };
  for (const Case c : {Case{2394.4, 2394}, Case{2394.5, 2394}, Case{2395.5, 2396}, Case{2394.6, 2395},
                       Case{-1.0, -1}}) {
    EXPECT_EQ(RoundHalfEven(c.v), c.r) << c.v;
  }
}

}  // namespace
