#pragma once
// The running program as the side windows reach it: one interface, implemented by the
// widget and handed to each side window when it is created, so the side windows depend
// on nothing of the widget's internals.
//
// Every Set... names a field of Config: the call writes that field (by the rule for the
// settings the threads read, see uConfig.h) and applies it to the running widget at once.

#include <windows.h>

#include <cstdint>
#include <deque>
#include <string>

#include "app/uConfig.h"
#include "sampling/uPeakLog.h"
#include "ui/StatisticsFormFormat.h"

class IWidgetHost {
 public:
  // The widget's window, owner of the side windows.
  virtual HWND Handle() const = 0;

  // --- settings: each writes its field of Config and applies it -------------------------
  virtual void SetBackgroundColor(std::int32_t color) = 0;  // window, colour key, gauge background
  virtual void SetTransparency(bool on) = 0;                // colour key = background colour
  virtual void SetAlphaBlend(bool on) = 0;
  virtual void SetAlphaBlendValue(std::uint8_t value) = 0;
  virtual void SetTextColor(std::int32_t color) = 0;
  virtual void SetBarColor(std::int32_t color) = 0;
  // GraphMemoryColor for series 0, GraphCPUColor1..4 for series 1..4.
  virtual void SetSeriesColor(int series, std::int32_t color) = 0;
  // Theme: the eight colours of the named set (Custom keeps the colours Config holds).
  // The colour setters above leave Theme as it is: a colour chosen by hand makes it
  // Custom where it is chosen.
  virtual void SetTheme(TColorTheme theme) = 0;
  virtual void SetThickerGraph(bool on) = 0;
  virtual void SetHideBarGraph(bool on) = 0;
  virtual void SetDisplayMemory(bool on) = 0;   // the memory line is cleared when off
  virtual void SetDisplayEachCPU(bool on) = 0;  // lines 2..4 are cleared when off
  virtual void SetAutoHideControls(bool on) = 0;
  virtual void SetAppTrayMode(bool on) = 0;
  virtual void SetHideTrayWhenVisible(bool on) = 0;
  // PosWidth / PosHeight: the window is resized and the size it took is stored and
  // returned.
  virtual int SetWindowWidth(int width) = 0;
  virtual int SetWindowHeight(int height) = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Registers the tray-mode hot key stored in AppModeHotkey / AppModeHotkeyModifiers
  // (the settings window stores it while it is typed and registers it when it closes).
  virtual void RegisterSwitchHotKey() = 0;
  // A hot key is stored but another program holds it: it is not registered.
  virtual bool SwitchHotKeyTaken() const = 0;

  // --- statistics and chart -------------------------------------------------------------
  // A copy of the monitor's statistics; false when there is no monitor.
  virtual bool ReadStatistics(StatisticsFigures& out) const = 0;
  // Restarts the statistics, clears the chart and the peak log; false when there is no
  // monitor.
  virtual bool ResetStatistics() = 0;
  // The busiest process of the last second (none while nobody looks) and the last load
  // peaks, newest first. `on`: a window that shows them is open, so the monitor reads
  // the process list.
  virtual TopProcess ReadTopProcess() const = 0;
  virtual std::deque<LoadPeak> ReadPeaks() const = 0;
  virtual void WatchProcesses(bool on) = 0;

  // Shell "open" of a file or address; warns when the shell refuses.
  virtual void OpenDocument(const std::wstring& target) = 0;

 protected:
  ~IWidgetHost() = default;
};
