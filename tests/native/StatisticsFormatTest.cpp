// Texts of the statistics window from a copy of the running statistics.
#include <gtest/gtest.h>

#include "ui/StatisticsFormFormat.h"

namespace {
const std::array<std::string, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
}

TEST(StatisticsFormat, RunningTimeWords) {
  const StatisticsWords w;
  struct Case {
    std::uint32_t secs;
    const char* want;
  } cases[] = {
      {0, "0 secs"},           {1, "1 sec"},
      {42, "42 secs"},         {60, "1 min 0 secs"},
      {303, "5 mins 3 secs"},  {3600, "1 hour 0 secs"},
      {3605, "1 hour 5 secs"}, {3725, "1 hour 2 mins 5 secs"},
      {7207, "2 hours 7 secs"}, {90061, "25 hours 1 min 1 sec"},
      {7322, "2 hours 2 mins 2 secs"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatRunningTime(c.secs, w), c.want) << c.secs;
  StatisticsWords other{"Mo", "s", "m", "h", "x", "s", "m", "h"};
  EXPECT_EQ(FormatRunningTime(3725, other), "1 h 2 m 5 s");
}

TEST(StatisticsFormat, PeakDurationAsAClock) {
  struct Case {
    std::uint32_t secs;
    const char* want;
  } cases[] = {{0, "0:00"}, {7, "0:07"}, {725, "12:05"}, {3600, "1:00:00"}, {7384, "2:03:04"}, {360000, "100:00:00"}};
  for (const auto& c : cases) EXPECT_EQ(FormatPeakDuration(c.secs), c.want) << c.secs;
}

TEST(StatisticsFormat, SecondsRoundHalfToEvenAndWrap) {
  struct Case {
    std::uint32_t now, start, want;
  } cases[] = {
      {1000, 1000, 0}, {1499, 0, 1},   {1500, 0, 2}, {2500, 0, 2},
      {2501, 0, 3},    {500, 0, 0},    {60000, 0, 60},
      // A reset 2 s before the tick count wraps: 5 s later the running time is 5 s.
      {3000, 0xFFFFFFFFu - 1999u, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.now);
    EXPECT_EQ(SecondsSince(c.now, c.start), c.want);
  }
}

TEST(StatisticsFormat, LoadsRateAndStartTime) {
  EXPECT_EQ(FormatCpuStatistic(12.5), "12.50 %");
  EXPECT_EQ(FormatCpuStatistic(0), "0.00 %");
  EXPECT_EQ(FormatCpuStatistic(100), "100.00 %");
  EXPECT_EQ(FormatMemoryStatistic(37.5, 8192, "MB"), "37.5 %  (3,072 MB)");
  EXPECT_EQ(FormatMemoryStatistic(62.5, 8192, "MB"), "62.5 %  (5,120 MB)");
  // A failed memory reading leaves the total at -1/1048576, which rounds to 0.
  EXPECT_EQ(FormatMemoryStatistic(0, -1.0 / 1048576, "MB"), "0.0 %  (0 MB)");
  EXPECT_EQ(FormatSampleRate(60, 120, "s"), "0.500 s");
  EXPECT_EQ(FormatSampleRate(0, 0, "s"), "--");
  EXPECT_EQ(FormatSampleRate(10, 3, "s"), "3.333 s");
  EXPECT_EQ(FormatStartTime({2016, 4, 8, 9, 5, 3}, kMonths), "08 Apr 2016, 09:05:03");
  EXPECT_EQ(FormatStartTime({2026, 12, 24, 23, 59, 0}, kMonths), "24 Dec 2026, 23:59:00");
}

TEST(StatisticsFormat, WholeRecordAndUnknown) {
  StatisticsFigures s;
  s.SampleCount = 0;
  s.CpuMin = s.CpuAverage = s.CpuMax = 7.25;
  s.MemoryMin = s.MemoryAverage = s.MemoryMax = 50;
  s.TotalMemoryMB = 4096;
  s.StartTime = {2016, 1, 31, 12, 0, 0};
  s.StartTick = 5000;
  // Right after a reset: no samples, rate "--", running 0 secs.
  StatisticsTexts t = FormatStatistics(s, 5200, kMonths, {});
  EXPECT_EQ(t.Samples, "0");
  EXPECT_EQ(t.Rate, "--");
  EXPECT_EQ(t.TimeRunning, "0 secs");
  EXPECT_EQ(t.CpuAverage, "7.25 %");
  EXPECT_EQ(t.MemoryMax, "50.0 %  (2,048 MB)");
  EXPECT_EQ(t.TimeStarted, "31 Jan 2016, 12:00:00");
  s.SampleCount = 1234567;
  t = FormatStatistics(s, 5000 + 60'000, kMonths, {});
  EXPECT_EQ(t.Samples, "1234567");  // no separators
  EXPECT_EQ(t.TimeRunning, "1 min 0 secs");

  const StatisticsTexts u = UnknownStatistics();
  for (const std::string* p : {&u.CpuMax, &u.CpuAverage, &u.CpuMin, &u.MemoryMax, &u.MemoryAverage,
                               &u.MemoryMin, &u.Samples, &u.Rate, &u.TimeRunning, &u.TimeStarted}) {
    EXPECT_EQ(*p, "??");
  }
}
