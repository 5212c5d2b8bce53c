// The clock-speed thread's choice of source, its WMI interval and when it tells the widget.
#include <gtest/gtest.h>

#include <deque>

#include "sampling/uClockSources.h"

namespace {

// Answers from scripts; an empty script answers `fallback`. Counts the calls.
struct FakeSources : IClockSources {
  std::deque<double> power, wmi, counter;
  double powerFallback = 0, wmiFallback = 0, counterFallback = 0;
  int powerCalls = 0, wmiCalls = 0, counterCalls = 0;

  static double Next(std::deque<double>& script, double fallback, int& calls) {
    ++calls;
    if (script.empty()) return fallback;
    const double v = script.front();
    script.pop_front();
    return v;
  }
  double PowerInformationMhz() override { return Next(power, powerFallback, powerCalls); }
  double WmiMhz() override { return Next(wmi, wmiFallback, wmiCalls); }
  double CounterMhz() override { return Next(counter, counterFallback, counterCalls); }
};

TEST(ClockSpeedChoice, PowerInformationFirstAndPostedOnlyWhenTheRoundedValueChanges) {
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
  EXPECT_EQ(src.wmiCalls + src.counterCalls, 0);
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
    EXPECT_EQ(src.powerCalls, 1);
    EXPECT_EQ(src.wmiCalls, answersFirst ? 2 : 1);
    EXPECT_EQ(src.counterCalls, 3);
  }
}

}  // namespace
