// The widget as the side windows' host: applying a stored setting, and the monitor's
// statistics.
#include <chrono>

#include "app/uConfig.h"
#include "base/uLocalTime_win.h"
#include "sampling/uThreads_win.h"
#include "ui/MainForm_win.h"
#include "ui/uColorThemes.h"
#include "ui/uMonitors_win.h"

namespace {
LocalDateTime ToLocal(std::chrono::system_clock::time_point t) {
  LocalMoment m;
  if (!ToLocalMoment(t, m)) return {};
  const SYSTEMTIME& st = m.Time;
  return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}
}  // namespace

void TForm_Main::Apply(TSettingChange what) {
  switch (what) {
    case TSettingChange::Background:
      gauge_.SetBackColor(Config.BackgroundColor);
      chart_.SetBackColor(Config.BackgroundColor);
      ApplyLayeredAttributes();  // the colour key is the background colour; repaints all
      break;
    case TSettingChange::Layered:
      ApplyLayeredAttributes();
      break;
    case TSettingChange::Colors:
      gauge_.SetForeColor(Config.BarColor);
      chart_.SetColors({Config.GraphMemoryColor, Config.GraphCPUColor1, Config.GraphCPUColor2,
                        Config.GraphCPUColor3, Config.GraphCPUColor4});
      chart_.SetTextColor(Config.TextColor);  // the labels read it when they paint
      gauge_.SetTextColor(Config.TextColor);  // the value where it lies over the background
      ::InvalidateRect(Window(), nullptr, FALSE);
      break;
    case TSettingChange::Theme:
      ApplyThemeColors(Config, Config.Theme, appsLight_);
      Apply(TSettingChange::Background);
      Apply(TSettingChange::Colors);
      break;
    case TSettingChange::ThickerGraph:
      chart_.SetLineWidth(ScaleForDpi(Config.ThickerGraph ? 2 : 1, dpi_));
      InvalidatePart(layout_.Chart);
      break;
    case TSettingChange::HideBarGraph:
      Relayout();
      break;
    case TSettingChange::DisplayMemory:
      if (!Config.DisplayMemory) chart_.Clear(TStripChart::kMemorySeries);
      ::InvalidateRect(Window(), nullptr, FALSE);
      break;
    case TSettingChange::DisplayEachCPU:
      // The monitor hands each sample over synchronously and the chart reads the setting
      // when it presents: nothing queued can bring lines 2..4 back.
      if (!Config.DisplayEachCPU)
        for (int series = 2; series <= 4; ++series) ClearSeries(series);
      break;
    case TSettingChange::AutoHideControls:
      ShowControls(true);
      break;
    case TSettingChange::TrayMode:
      tray_.ApplyTrayMode(false);
      break;
    case TSettingChange::HotKey:
      tray_.RegisterSwitchHotKey();
      break;
    case TSettingChange::WindowSize:
    {
      // PosWidth and PosHeight are design units, stored as asked; the window takes them at
      // its DPI, no larger than the work area of its monitor.
      const SIZE size = ScaledSize(UsableFormWidth(Config), UsableFormHeight(Config), WindowScreenRect(Window()));
      ::SetWindowPos(Window(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    }
  }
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
  out.UtilityMeasure = s.Measure == TLoadMeasure::Utility;
  out.StartTime = ToLocal(s.StartTime);
  out.StartTick = s.StartTick;
  return true;
}

bool TForm_Main::ResetStatistics() {
  if (!monitor_) return false;
  monitor_->ResetStatistics();
  processWatch_.ClearPeaks();
  ClearAllSeries();
  return true;
}
