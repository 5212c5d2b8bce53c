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
  shared.Reset(10, 20, 1000, {}, 5);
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
  TLoadMeter meter(p);
  meter.InitLoadMeter();
  meter.CollectLoadSample();  // the owner's priming collection
  ResourceSample s;
  InitialiseSample(s, &meter, EightGiBThreeFree, true, {}, 0);
  EXPECT_EQ(s.ProcessorCount, 2);  // two processors and the total
  EXPECT_EQ(s.CpuLoad, 0.0);       // same time as the priming reading
  EXPECT_DOUBLE_EQ(s.MemoryLoad, 62.5);
  RunSampleCycle(s, &meter, EightGiBThreeFree, false, false);
  EXPECT_DOUBLE_EQ(s.ProcessorLoads[0], 75.0);
  EXPECT_DOUBLE_EQ(s.ProcessorLoads[1], 25.0);
  EXPECT_DOUBLE_EQ(s.CpuLoad, 50.0);
  EXPECT_DOUBLE_EQ(s.MemoryLoad, 62.5);  // memory display off: the last reading counts again
  EXPECT_EQ(s.Statistics.SampleCount, 1u);
  EXPECT_DOUBLE_EQ(s.Statistics.CpuAverage, 50.0);
  RunSampleCycle(s, &meter, EightGiBThreeFree, true, false);  // page-file figures
  EXPECT_DOUBLE_EQ(s.MemoryLoad, 25.0);
  EXPECT_DOUBLE_EQ(s.TotalMemoryMB, 16384.0);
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
