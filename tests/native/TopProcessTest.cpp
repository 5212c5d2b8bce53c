// The busiest process of an interval and over a load peak, from two readings of the
// process list; the peak log's rules over a series of samples.
#include <gtest/gtest.h>

#include "sampling/uPeakLog.h"
#include "sampling/uTopProcess.h"

namespace {

constexpr std::int64_t kSecond = 10'000'000;  // 100-ns units

ProcessSnapshot At(std::int64_t seconds, std::vector<ProcessTime> processes) {
  return {seconds * kSecond, std::move(processes)};
}

}  // namespace

TEST(TopProcess, LeaderOfAnInterval) {
  // Two processors, one second apart: 2 s of processor time in all.
  const ProcessSnapshot before = At(10, {{0, 0, 900 * kSecond, L"Idle"},
                                         {4, 1, 50 * kSecond, L"System"},
                                         {100, 7, 3 * kSecond, L"editor.exe"},
                                         {200, 8, 1 * kSecond, L"ended.exe"},
                                         {300, 9, 40 * kSecond, L"old.exe"},
                                         {400, 5, 9 * kSecond, L"reset.exe"}});
  struct Case {
    const char* what;
    std::vector<ProcessTime> after;
    const wchar_t* name;
    double share;
  } cases[] = {
      {"the largest difference leads; the idle process never does",
       {{0, 0, 902 * kSecond, L"Idle"}, {4, 1, 50 * kSecond + kSecond / 10, L"System"},
        {100, 7, 3 * kSecond + kSecond / 2, L"editor.exe"}},
       L"editor.exe", 25.0},
      {"a process that started in between counts all its time",
       {{100, 7, 3 * kSecond, L"editor.exe"}, {500, 20, kSecond, L"new.exe"}},
       L"new.exe", 50.0},
      {"a reused id is a new process: its time is not its predecessor's difference",
       {{300, 30, kSecond / 5, L"reused.exe"}, {100, 7, 3 * kSecond + kSecond / 10, L"editor.exe"}},
       L"reused.exe", 10.0},
      {"time that went backwards is none",
       {{400, 5, 1 * kSecond, L"reset.exe"}, {100, 7, 3 * kSecond + kSecond / 10, L"editor.exe"}},
       L"editor.exe", 5.0},
      {"a share is capped at the whole machine",
       {{500, 21, 10 * kSecond, L"long.exe"}}, L"long.exe", 100.0},
      {"ties go to the lower id",
       {{100, 7, 4 * kSecond, L"editor.exe"}, {4, 1, 51 * kSecond, L"System"}}, L"System", 50.0},
      {"nobody used time", {{100, 7, 3 * kSecond, L"editor.exe"}}, L"", 0.0},
      {"a sliver is no lead", {{100, 7, 3 * kSecond + kSecond / 500, L"editor.exe"}}, L"", 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TopProcess top = FindTopProcess(before, At(11, c.after), 2);
    EXPECT_EQ(top.Name, c.name);
    EXPECT_NEAR(top.Share, c.share, 1e-9);
  }
  // No interval: no leader.
  EXPECT_FALSE(FindTopProcess(before, At(10, {{100, 7, 5 * kSecond, L"editor.exe"}}), 2).Known());
}

TEST(TopProcess, LeaderOverSeveralIntervalsAndItsLine) {
  TTopProcessOverSpan span;
  const ProcessSnapshot s0 = At(0, {{10, 1, 0, L"a.exe"}, {20, 1, 0, L"b, \"c\".exe"}});
  const ProcessSnapshot s1 = At(1, {{10, 1, kSecond * 8 / 10, L"a.exe"}, {20, 1, kSecond / 2, L"b, \"c\".exe"}});
  const ProcessSnapshot s2 = At(2, {{10, 1, kSecond * 8 / 10, L"a.exe"}, {20, 1, kSecond * 15 / 10, L"b, \"c\".exe"}});
  span.Add(s0, s1);
  EXPECT_EQ(span.Top(1).Name, L"a.exe");
  span.Add(s1, s2);
  const TopProcess top = span.Top(1);
  EXPECT_EQ(top.Name, L"b, \"c\".exe");  // 1.5 s of 2 beats 0.8 s
  EXPECT_NEAR(top.Share, 75.0, 1e-9);
  EXPECT_EQ(TopProcessLine(top), L"Top: b, \"c\".exe 75 %");
  EXPECT_EQ(TopProcessLine(TopProcess{}), L"");
  span.Clear();
  EXPECT_TRUE(span.Empty());
  EXPECT_FALSE(span.Top(1).Known());
}

TEST(PeakLog, StartsAfterTwoSamplesAtOrAboveAndEndsBelow) {
  using namespace std::chrono;
  const system_clock::time_point t0 = system_clock::from_time_t(1'800'000'000);
  auto at = [&](int halfSeconds) { return t0 + milliseconds(500 * halfSeconds); };
  TPeakLog log;  // threshold 90 by default
  // One sample above is no peak; 90 exactly counts as above.
  const double series[] = {50, 95, 40, 90, 97, 99, 93, 89, 91, 20};
  bool changed[10];
  for (int i = 0; i < 10; ++i) changed[i] = log.AddSample(series[i], at(i));
  EXPECT_FALSE(changed[1]);
  EXPECT_FALSE(changed[3]);
  EXPECT_TRUE(changed[4]);  // the second in a row starts it, dated from the first
  EXPECT_TRUE(changed[7]);  // the first below ends it
  EXPECT_FALSE(changed[8]);
  ASSERT_EQ(log.Peaks().size(), 1u);
  const LoadPeak& peak = log.Peaks().front();
  EXPECT_EQ(peak.Start, at(3));
  EXPECT_EQ(peak.Duration, milliseconds(2000));
  EXPECT_EQ(peak.Highest, 99);
  EXPECT_FALSE(peak.Running);
}

TEST(PeakLog, KeepsTheLastTwentyNamesTheBusiestProcessAndTurnsOff) {
  using namespace std::chrono;
  system_clock::time_point t = system_clock::from_time_t(1'800'000'000);
  TPeakLog log;
  log.SetThreshold(50);
  for (int peak = 0; peak < 25; ++peak) {
    for (double load : {60.0, 70.0 + peak, 10.0}) {
      log.AddSample(load, t);
      t += seconds(1);
    }
  }
  ASSERT_EQ(log.Peaks().size(), TPeakLog::kCapacity);
  EXPECT_EQ(log.Peaks().front().Highest, 94);  // newest first
  EXPECT_EQ(log.Peaks().back().Highest, 75);

  // The process intervals of the first sample above and of the peak are summed.
  EXPECT_FALSE(log.WantsProcesses());
  log.AddSample(80, t);
  EXPECT_TRUE(log.WantsProcesses());
  const ProcessSnapshot s0 = At(0, {{7, 1, 0, L"busy.exe"}, {8, 1, 0, L"other.exe"}});
  const ProcessSnapshot s1 = At(1, {{7, 1, kSecond, L"busy.exe"}, {8, 1, kSecond / 2, L"other.exe"}});
  const ProcessSnapshot s2 = At(2, {{7, 1, kSecond, L"busy.exe"}, {8, 1, kSecond, L"other.exe"}});
  log.AddProcessInterval(s0, s1, 2);
  log.AddSample(85, t + seconds(1));
  log.AddProcessInterval(s1, s2, 2);
  EXPECT_TRUE(log.Peaks().front().Running);
  EXPECT_EQ(log.Peaks().front().Process.Name, L"busy.exe");
  EXPECT_NEAR(log.Peaks().front().Process.Share, 25.0, 1e-9);

  log.SetThreshold(0);  // off: the running peak goes, nothing more is logged
  EXPECT_FALSE(log.Peaks().front().Running);
  EXPECT_FALSE(log.AddSample(100, t + seconds(2)));
  EXPECT_FALSE(log.AddSample(100, t + seconds(3)));
  EXPECT_FALSE(log.WantsProcesses());
  log.Clear();
  EXPECT_TRUE(log.Peaks().empty());
}
