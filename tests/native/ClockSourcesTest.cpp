// The clock-speed thread's choice of source, its WMI interval and when it tells the widget.
#include <gtest/gtest.h>

#include <deque>

#include "sampling/uClockSources.h"

namespace {

// Answers from scripts; an empty script answers `fallback`. Counts the calls.
struct FakeSources : IClockSources {
  std::deque<TPerformanceMhz> performance;  // an empty script: not available
  std::deque<double> power, wmi, counter;
  double powerFallback = 0, wmiFallback = 0, counterFallback = 0;
  int performanceCalls = 0, powerCalls = 0, wmiCalls = 0, counterCalls = 0;

  static double Next(std::deque<double>& script, double fallback, int& calls) {
    ++calls;
    if (script.empty()) return fallback;
    const double v = script.front();
    script.pop_front();
    return v;
  }
  TPerformanceMhz ProcessorPerformanceMhz() override {
    ++performanceCalls;
    if (performance.empty()) return {};
    const TPerformanceMhz v = performance.front();
    performance.pop_front();
    return v;
  }
  double PowerInformationMhz() override { return Next(power, powerFallback, powerCalls); }
  double WmiMhz() override { return Next(wmi, wmiFallback, wmiCalls); }
  double CounterMhz() override { return Next(counter, counterFallback, counterCalls); }
};

TEST(ClockSpeedChoice, PowerInformationAfterTheCountersAndPostedOnlyWhenTheRoundedValueChanges) {
  FakeSources src;
  src.power = {2394.4, 2394.2, 2400.0, 2399.6, 2500.5, 2501.5};
  TClockSpeedChooser chooser;
  EXPECT_EQ(chooser.Speed(), -1);
  struct Expect {
    bool post;
    std::int64_t rounded;
  };
  const Expect expected[] = {{true, 2394}, {false, 2394}, {true, 2400},
                             {false, 2400}, {true, 2500}, {true, 2502}};  // halves to even
  std::uint64_t now = 0;
  for (const Expect& e : expected) {
    const TClockReading r = chooser.Measure(src, now += 500);
    EXPECT_FALSE(r.Stopped);
    EXPECT_EQ(r.Post, e.post) << "at " << now;
    EXPECT_EQ(r.Rounded, e.rounded) << "at " << now;
  }
  EXPECT_EQ(chooser.Source(), TClockSource::PowerInformation);
  EXPECT_EQ(src.performanceCalls, 1) << "the counters failed once: left for good";
  EXPECT_EQ(src.wmiCalls + src.counterCalls, 0);
}

// The processor's performance counters come first; a dropped reading keeps what is shown
// (and shows nothing before the first speed); once they fail, the next source serves.
TEST(ClockSpeedChoice, PerformanceCountersFirstUntilTheyFail) {
  using S = TPerformanceMhz::TStatus;
  FakeSources src;
  src.performance = {{S::Dropped}, {S::Ok, 4392.0}, {S::Dropped}, {S::Ok, 840.0}, {S::Failed}};
  src.power = {2400.0};
  src.wmi = {2400.0};
  TClockSpeedChooser chooser;
  EXPECT_EQ(chooser.Source(), TClockSource::ProcessorPerformance);
  struct Expect {
    bool post;
    std::int64_t rounded;
  };
  const Expect expected[] = {{false, 0}, {true, 4392}, {false, 4392}, {true, 840}, {true, 2400}};
  std::uint64_t now = 0;
  for (const Expect& e : expected) {
    const TClockReading r = chooser.Measure(src, now += 500);
    EXPECT_EQ(r.Post, e.post) << "at " << now;
    if (e.post) {
      EXPECT_EQ(r.Rounded, e.rounded) << "at " << now;
    }
  }
  EXPECT_EQ(chooser.Source(), TClockSource::PowerInformation);
  EXPECT_EQ(src.powerCalls, 1) << "asked only once the counters failed";
  chooser.Measure(src, now += 500);
  EXPECT_EQ(src.performanceCalls, 5);
  EXPECT_EQ(chooser.Source(), TClockSource::Wmi);

  // A stop during the counters' first pair of readings ends the loop.
  FakeSources stopped;
  stopped.performance = {{S::Stopped}};
  TClockSpeedChooser other;
  EXPECT_TRUE(other.Measure(stopped, 0).Stopped);
  EXPECT_EQ(stopped.powerCalls, 0);
}

TEST(ClockSpeedChoice, WithoutPowerInformationWmiIsAskedAtMostEveryFiveSeconds) {
  FakeSources src;
  src.powerFallback = 0;  // not available
  src.wmi = {2394, 2394, 1200};
  TClockSpeedChooser chooser;
  std::vector<std::uint64_t> askedAt;
  std::vector<std::int64_t> posted;
  for (std::uint64_t now = 10000; now <= 20000; now += 500) {
    const int before = src.wmiCalls;
    const TClockReading r = chooser.Measure(src, now);
    if (src.wmiCalls != before) askedAt.push_back(now);
    if (r.Post) posted.push_back(r.Rounded);
  }
  EXPECT_EQ(askedAt, (std::vector<std::uint64_t>{10000, 15000, 20000}));
  EXPECT_EQ(posted, (std::vector<std::int64_t>{2394, 1200}));
  EXPECT_EQ(chooser.Speed(), 1200);
  EXPECT_EQ(src.powerCalls, 1) << "a failed source is left for good";
  EXPECT_EQ(chooser.Source(), TClockSource::Wmi);
  EXPECT_EQ(src.counterCalls, 0);
}

TEST(ClockSpeedChoice, AFailedWmiQueryLeavesTheCounterForGood) {
  // WMI failing at its first query and after answering once.
  for (const bool answersFirst : {false, true}) {
    SCOPED_TRACE(answersFirst);
    FakeSources src;
    if (answersFirst) src.wmi = {2394};
    src.counter = {2394.2, 2393.9, -1};
    TClockSpeedChooser chooser;
    std::uint64_t now = 0;
    if (answersFirst) {
      EXPECT_TRUE(chooser.Measure(src, now).Post);
      now += kWmiIntervalMs;
    }
    TClockReading r = chooser.Measure(src, now);
    EXPECT_EQ(chooser.Source(), TClockSource::Counter);
    EXPECT_EQ(r.Post, !answersFirst);
    EXPECT_EQ(r.Rounded, 2394);
    r = chooser.Measure(src, now += 500);  // the counter at once, no WMI interval
    EXPECT_FALSE(r.Post);
    EXPECT_EQ(chooser.Speed(), 2393.9);
    r = chooser.Measure(src, now += 500);
    EXPECT_TRUE(r.Stopped) << "a stop during the count";
    EXPECT_FALSE(r.Post);
    EXPECT_EQ(src.performanceCalls + src.powerCalls, 2);
    EXPECT_EQ(src.wmiCalls, answersFirst ? 2 : 1);
    EXPECT_EQ(src.counterCalls, 3);
  }
}

}  // namespace
