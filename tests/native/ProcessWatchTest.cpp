// When the monitor reads the process list, and what it keeps from it.
#include <gtest/gtest.h>

#include "sampling/uProcessWatch.h"

namespace {

// A process list in which "busy.exe" uses half of one processor.
struct FakeList {
  int reads = 0;
  bool fail = false;
  bool operator()(ProcessSnapshot& out) {
    if (fail) return false;
    ++reads;
    out.Time100ns = std::int64_t(reads) * 10'000'000;
    out.Processes = {{0, 0, 0, L"Idle"},
                     {42, 1, std::uint64_t(reads) * 5'000'000, L"busy.exe"},
                     {43, 1, std::uint64_t(reads) * 1'000'000, L"calm.exe"}};
    return true;
  }
};

}  // namespace

TEST(ProcessWatch, ReadsOnlyWhileWantedAtMostOnceASecond) {
  FakeList list;
  TProcessWatch watch([&](ProcessSnapshot& s) { return list(s); });
  const auto now = std::chrono::system_clock::now();
  // Nobody looks and the load is low: no reading at all.
  for (std::uint32_t tick = 0; tick < 5000; tick += 500) watch.OnSample(10, now, tick, 1, 90);
  EXPECT_EQ(watch.Readings(), 0u);

  // A tip shows for three seconds: a first reading, then one a second.
  watch.WantUntil(8000);
  for (std::uint32_t tick = 5000; tick < 10000; tick += 250) watch.OnSample(10, now, tick, 1, 90);
  EXPECT_EQ(watch.Readings(), 3u);  // 5000 (start), 6000, 7000
  // Once nobody looks, the leader is forgotten.
  EXPECT_FALSE(watch.Latest().Known());

  watch.WantAlways(true);
  watch.OnSample(10, now, 20000, 2, 90);
  watch.OnSample(10, now, 21000, 2, 90);
  EXPECT_EQ(watch.Latest().Name, L"busy.exe");
  EXPECT_NEAR(watch.Latest().Share, 25.0, 1e-9);  // half a processor of two

  // A list that cannot be read: nothing leads, nothing breaks.
  list.fail = true;
  watch.OnSample(10, now, 22000, 2, 90);
  watch.OnSample(10, now, 23000, 2, 90);
  EXPECT_EQ(watch.Latest().Name, L"busy.exe");
}

TEST(ProcessWatch, APeakReadsTheListAndNamesItsBusiestProcess) {
  FakeList list;
  TProcessWatch watch([&](ProcessSnapshot& s) { return list(s); });
  auto t = std::chrono::system_clock::now();
  std::uint32_t tick = 0;
  for (double load : {20.0, 95.0, 96.0, 97.0, 98.0, 30.0, 20.0}) {
    watch.OnSample(load, t, tick, 1, 90);
    t += std::chrono::seconds(1);
    tick += 1000;
  }
  EXPECT_EQ(watch.Readings(), 4u);  // from the first sample above to the last
  const auto peaks = watch.Peaks();
  ASSERT_EQ(peaks.size(), 1u);
  EXPECT_EQ(peaks.front().Highest, 98);
  EXPECT_EQ(peaks.front().Process.Name, L"busy.exe");
  EXPECT_FALSE(peaks.front().Running);
  watch.ClearPeaks();
  EXPECT_TRUE(watch.Peaks().empty());
  // Threshold 0: no peaks, no readings.
  for (int i = 0; i < 5; ++i) watch.OnSample(100, t, tick += 1000, 1, 0);
  EXPECT_EQ(watch.Readings(), 4u);
  EXPECT_TRUE(watch.Peaks().empty());
}
