#pragma once
// The running program as the side windows reach it: one interface, implemented by the
// widget and handed to each side window when it is created, so the side windows depend
// on nothing of the widget's internals.
//
// A setting has one path: the side window stores its field of Config (StoreSetting, by
// the rule for the settings the threads read, see uConfig.h), then calls Apply with what
// changed; the widget reads Config when it applies and when it paints.

#include <windows.h>

#include <deque>
#include <string>

#include "app/uConfig.h"
#include "sampling/uPeakLog.h"
#include "ui/StatisticsFormFormat.h"

// What a stored setting asks of the running widget: the fields of one group are applied
// together. A field the program reads only when it next needs it has none.
enum class TSettingChange {
  Background,        // BackgroundColor: window, colour key, chart and gauge background
  Layered,           // Transparency (colour key), AlphaBlend, AlphaBlendValue
  Colors,            // TextColor, BarColor, GraphMemoryColor, GraphCPUColor1..4
  ThickerGraph,
  HideBarGraph,      // gauge hidden, chart to the right edge
  DisplayMemory,     // the memory line is cleared when off
  DisplayEachCPU,    // lines 2..4 are cleared when off
  AutoHideControls,
  TrayMode,          // AppTrayMode, HideTrayWhenVisible
  HotKey,            // AppModeHotkey, AppModeHotkeyModifiers: registered again
  WindowSize,        // PosWidth, PosHeight: the window is resized, no larger than its monitor's work area
  Theme,             // Theme: its eight colours into Config (Custom keeps them), then applied
};

class IWidgetHost {
 public:
  // The widget's window, owner of the side windows.
  virtual HWND Handle() const = 0;

  // Applies the settings of `what`, already stored in Config, to the running widget.
  virtual void Apply(TSettingChange what) = 0;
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
