// The one local-time conversion: the local time less its offset is the moment in UTC.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>

#include "base/uLocalTime_win.h"

TEST(LocalTimeWin, LocalTimeLessItsOffsetIsTheMomentInUtc) {
  using namespace std::chrono;
  for (const std::int64_t seconds : {std::int64_t{0}, std::int64_t{1798495138}, std::int64_t{1751328000}}) {
    SCOPED_TRACE(seconds);
    const system_clock::time_point when{duration_cast<system_clock::duration>(std::chrono::seconds(seconds))};
    LocalMoment local;
    ASSERT_TRUE(ToLocalMoment(when, local));
    FILETIME localFile{};
    ASSERT_TRUE(::SystemTimeToFileTime(&local.Time, &localFile));
    const std::int64_t ticks =
        static_cast<std::int64_t>(static_cast<std::uint64_t>(localFile.dwHighDateTime) << 32 | localFile.dwLowDateTime) -
        std::int64_t{local.UtcOffsetMinutes} * 600'000'000;
    EXPECT_EQ((ticks - 116'444'736'000'000'000LL) / 10'000'000, seconds);
  }
}
