#include "ui/SideFormsHost_win.h"

#include <chrono>
#include <stdexcept>

#include "app/uConfig.h"
#include "base/uDialogs_win.h"
#include "app/uModules_win.h"
#include "base/uResStrings_win.h"
#include "sampling/uThreads_win.h"
#include "ui/MainForm_win.h"

namespace side_host {

HWND MainWindow() { return Form_Main ? Form_Main->Handle() : nullptr; }

namespace {
TForm_Main* Main() { return Form_Main; }
}  // namespace

COLORREF MainColor() {
  return static_cast<COLORREF>(Main() ? Main()->WindowColor() : Config.BackgroundColor);
}
void SetMainColor(COLORREF color) {
  if (Main()) Main()->SetWindowColor(static_cast<std::int32_t>(color));
}
bool ColorKeyOn() { return Main() ? Main()->Transparency() : Config.Transparency; }
void SetColorKey(bool on) {
  if (Main()) Main()->SetTransparency(on);
}
bool AlphaOn() { return Main() ? Main()->AlphaBlend() : Config.AlphaBlend; }
void SetAlpha(bool on) {
  if (Main()) Main()->SetAlphaBlend(on);
}
BYTE AlphaValue() { return Main() ? Main()->AlphaBlendValue() : Config.AlphaBlendValue; }
void SetAlphaValue(BYTE value) {
  if (Main()) Main()->SetAlphaBlendValue(value);
}
int MainWidth() { return Main() ? Main()->Width() : Config.PosWidth; }
int MainHeight() { return Main() ? Main()->Height() : Config.PosHeight; }
int SetMainWidth(int width) { return Main() ? Main()->SetWindowWidth(width) : width; }
int SetMainHeight(int height) { return Main() ? Main()->SetWindowHeight(height) : height; }

void SetDisplayMemory(bool on) {
  if (Main()) {
    Main()->SetDisplayMemory(on);
  } else {
    Config.DisplayMemory = on;
  }
}
void SetThickerGraph() {
  if (Main()) Main()->SetThickerGraph();
}
void SetHideBarGraph(bool on) {
  if (Main()) Main()->SetHideBarGraph(on);
}
void SetTextColor(COLORREF color) {
  if (Main()) Main()->SetTextColor(static_cast<std::int32_t>(color));
}
void SetBarColor(COLORREF color) {
  if (Main()) Main()->SetBarColor(static_cast<std::int32_t>(color));
}
void SetSeriesColor(int series, COLORREF color) {
  if (Main()) Main()->SetSeriesColor(series, static_cast<std::int32_t>(color));
}
void ClearSeries(int series) {
  if (Main()) Main()->ClearSeries(series);
}
void ClearAllSeries() {
  if (Main()) Main()->ClearAllSeries();
}
void SetTrayMode(bool on, bool initial) {
  if (Main()) {
    Main()->SetTrayMode(on, initial);
  } else {
    Config.AppTrayMode = on;
  }
}
void SetAutoHideControls(bool on) {
  if (Main()) {
    Main()->SetAutoHideControls(on);
  } else {
    Config.AutoHideControls = on;
  }
}
void RegisterSwitchHotKey() {
  if (Main()) Main()->RegisterSwitchHotKey();
}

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

bool ReadStatistics(StatisticsFigures& out) {
  TResMonitor* monitor = Main() ? Main()->Monitor() : nullptr;
  if (!monitor) return false;
  // A copy taken under the monitor's statistics lock.
  const ResourceStatistics s = monitor->Statistics();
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

bool ResetStatistics() {
  TResMonitor* monitor = Main() ? Main()->Monitor() : nullptr;
  if (!monitor) return false;
  monitor->ResetStatistics();
  return true;
}

bool IsAutoRunSet() { return ::IsAutoRunSet(); }

void SetAutoRun(bool on) {
  try {
    ::SetAutoRun(on);
  } catch (const ERegistryException& e) {
    throw std::runtime_error(Narrow(e.Message()));
  }
}

void ShowWarning(const std::wstring& text, HWND owner) {
  MessageDlg(text, TMsgDlgType::Warning, mbOK, owner);
}

void OpenDocument(const std::wstring& target) {
  // The widget's operation, shared with its help and web menu items.
  if (Main()) Main()->OpenDocument(target);
}

}  // namespace side_host
