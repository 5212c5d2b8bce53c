// The process list with processor times against the live (Wine) system, both ways.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "sampling/uTopProcess_win.h"

namespace {

// Keeps one thread of this process busy for `span`.
void Spin(std::chrono::milliseconds span) {
  const auto end = std::chrono::steady_clock::now() + span;
  std::atomic<unsigned> sink{0};
  while (std::chrono::steady_clock::now() < end) sink.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

class TopProcessWin : public ::testing::TestWithParam<bool> {};

TEST_P(TopProcessWin, ListsThisProcessAndNamesItWhenItIsBusy) {
  TProcessReader reader(GetParam());
  ProcessSnapshot before, after;
  ASSERT_TRUE(reader.Read(before));
  const DWORD self = ::GetCurrentProcessId();
  const ProcessTime* mine = nullptr;
  for (const ProcessTime& p : before.Processes)
    if (p.Pid == self) mine = &p;
  ASSERT_NE(mine, nullptr);
  EXPECT_NE(mine->Name.find(L"win_tests"), std::wstring::npos) << mine->Name.c_str();
  EXPECT_NE(mine->CreateTime, 0u);

  Spin(std::chrono::milliseconds(600));
  ASSERT_TRUE(reader.Read(after));
  EXPECT_GT(after.Time100ns, before.Time100ns);
  // This process used most of the interval (it spun all of it on one thread). Wine's
  // GetProcessTimes of another process answers with the caller's own times, so only the
  // system call's list names this process the leader under Wine.
  std::uint64_t used = 0;
  for (const auto& [p, time] : ProcessTimeUsed(before, after))
    if (p->Pid == self) used = time;
  EXPECT_GT(static_cast<double>(used), 0.2 * static_cast<double>(after.Time100ns - before.Time100ns));
  // The leader used at least as much (the tests beside this one may keep processes of
  // their own busier still). Over one processor a share stops at 100 %, though this
  // process's threads together may have run a little longer than the interval.
  if (GetParam()) {
    const TopProcess top = FindTopProcess(before, after, 1);
    EXPECT_TRUE(top.Known());
    const double mine = 100.0 * static_cast<double>(used) / static_cast<double>(after.Time100ns - before.Time100ns);
    EXPECT_GE(top.Share, std::min(mine, 100.0) - 1e-6) << top.Name.c_str();
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, TopProcessWin, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "System" : "ToolHelp"; });
