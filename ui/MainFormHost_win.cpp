// The widget as the side windows' host: the settings that need more than one of the
// display setters, and the monitor's statistics.
#include <chrono>

#include "app/uConfig.h"
#include "sampling/uThreads_win.h"
#include "ui/MainForm_win.h"

namespace {
LocalDateTime ToLocal(std::chrono::system_clock::time_point t) {
  // system_clock counts from 1970; FILETIME from 1601, in 100 ns steps.
  const auto ticks = std::chrono::duration_cast<std::chrono::duration<long long, std::ratio<1, 10'000'000>>>(
                         t.time_since_epoch()).count() + 116444736000000000LL;
  FILETIME utc{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  FILETIME local{};
  SYSTEMTIME st{};
  ::FileTimeToLocalFileTime(&utc, &local);
  ::FileTimeToSystemTime(&local, &st);
  return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}
}  // namespace

void TForm_Main::SetDisplayEachCPU(bool on) {
  Config.DisplayEachCPU = on;
  if (on) return;
  // The monitor hands each sample over synchronously and the chart reads the setting
  // when it presents: nothing queued can bring lines 2..4 back.
  for (int series = 2; series <= 4; ++series) ClearSeries(series);
}

void TForm_Main::SetHideTrayWhenVisible(bool on) {
  Config.HideTrayWhenVisible = on;
  tray_.SetTrayMode(Config.AppTrayMode, false);
}

bool TForm_Main::ReadStatistics(StatisticsFigures& out) const {
  if (!monitor_) return false;
  // A copy taken under the monitor's statistics lock.
  const ResourceStatistics s = monitor_->Statistics();
  out.SampleCount = s.SampleCount;
  out.CpuMin = s.CpuMin;
  out.CpuAverage = s.CpuAverage;
  out.CpuMax = s.CpuMax;
  out.MemoryMin = s.MemoryMin;
  out.MemoryAverage = s.MemoryAverage;
  out.MemoryMax = s.MemoryMax;
  out.TotalMemoryMB = s.TotalMemoryMB;
  out.StartTime = ToLocal(s.StartTime);
  out.StartTick = s.StartTick;
  return true;
}

bool TForm_Main::ResetStatistics() {
  if (!monitor_) return false;
  monitor_->ResetStatistics();
  ClearAllSeries();
  return true;
}
