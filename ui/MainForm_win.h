#pragma once
// The widget: a borderless, layered top-level window that shows the processor clock, the
// memory figure, a strip chart of the recent loads and a load bar; dragged by its
// surface or the Move handle, swapped for a tray icon by button, menu, tray double-click
// or hot key. Everything here runs on the GUI thread.
//
// The window is owned by a hidden application window carrying WS_EX_TOOLWINDOW, so the
// program has no taskbar button. All elements are drawn by the window itself into one
// back buffer (no child windows), so nothing flickers at any rate.
//
// The widget is the display state, the monitoring and the messages; its parts are
// classes of their own: painting and the back buffer (TMainFormPainter), the control
// buttons with tool tips, auto-hide and dragging (TMainFormControls), tray mode and the
// hot key (TMainFormTray). The context menu, shortcuts and placement are in
// MainFormMenu_win.cpp, the host's Apply and statistics in MainFormHost_win.cpp.
//
// The side windows reach the widget only through IWidgetHost (ui/WidgetHost_win.h): they
// store a setting in Config and call Apply. The widget keeps no copy of a setting: it
// reads Config when it applies and when it paints.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "base/WinHandles_win.h"
#include "base/WindowBase_win.h"
#include "sampling/uMemory_win.h"
#include "sampling/uProcessWatch.h"
#include "sampling/uTopProcess_win.h"
#include "ui/MainFormControls_win.h"
#include "ui/MainFormLayout.h"
#include "ui/MainFormPaint_win.h"
#include "ui/MainFormTray_win.h"
#include "ui/SideForms_win.h"
#include "ui/WidgetHost_win.h"
#include "ui/uPlacement.h"
#include "ui/uBarGauge.h"
#include "ui/uHistoryCsv.h"
#include "ui/uStripChart.h"

struct ResourceSample;
class TResMonitor;
class TCPUSpeed;

namespace main_form_detail {
inline void CloseAccelerators(HACCEL h) { ::DestroyAcceleratorTable(h); }
}  // namespace main_form_detail
using UniqueAccelerators = UniqueHandle<HACCEL, main_form_detail::CloseAccelerators>;

class TForm_Main final : public IWidgetHost, public TWindowBase<TForm_Main> {
 public:
  // Creates the hidden application window and the widget in the order of the program's
  // start (settings, taskbar button removed, stacking, shortcuts, icon lists, tray icon,
  // display settings, monitoring). The widget shows itself when the message loop starts,
  // unless tray mode is on. The caller owns the widget for the rest of the run; its
  // window is destroyed by the widget's own close or exit, which ends the message loop.
  // Its menu and keys show the side windows through `sides`, which the caller owns and
  // keeps for the widget's life.
  static std::unique_ptr<TForm_Main> Create(HINSTANCE instance, ISideWindows& sides);
  ~TForm_Main();

  HWND Handle() const override { return Window(); }
  // Called by the message loop for every message before it is dispatched: any mouse move
  // over the program's windows shows the control buttons; the menu shortcuts act while
  // the widget is the active window. True when the message was consumed.
  bool PreTranslateMessage(MSG* msg);

  // --- settings: stored in Config by the caller, applied here; painting reads Config ----
  void Apply(TSettingChange what) override;
  bool SwitchHotKeyTaken() const override;
  void OpenDocument(const std::wstring& target) override;

  // --- monitoring ----------------------------------------------------------------------
  bool ReadStatistics(StatisticsFigures& out) const override;
  bool ResetStatistics() override;
  TopProcess ReadTopProcess() const override { return processWatch_.Latest(); }
  std::deque<LoadPeak> ReadPeaks() const override { return processWatch_.Peaks(); }
  void WatchProcesses(bool on) override { processWatch_.WantAlways(on); }
  // The monitor's hand-over: updates bar, series, memory label and tray readout.
  void PresentSample(const ResourceSample& sample);
  void ClearAllSeries();  // statistics reset

 private:
  friend TWindowBase<TForm_Main>;
  TForm_Main(HINSTANCE instance, ISideWindows& sides);
  void CreateWindows();
  void StartMonitoring();
  void StopMonitoring();
  void ApplyDisplaySettings();  // every display setting from Config
  void ApplyLayeredAttributes();
  int Width() const;   // the window's size in design units
  int Height() const;

  // The window's messages: HandleMessage is a switch over the handlers below.
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  void OnPaint();
  bool OnMouseButton(UINT msg, LPARAM lParam);
  void OnMouseMove(LPARAM lParam);
  bool OnSetCursor();
  void OnContextMenu(LPARAM lParam);
  void OnTimer(UINT_PTR id);
  void OnClose();
  void OnSettingChange();
  void OnDisplayChange();
  void OnEndSession(bool ending);
  LRESULT OnShowInstance(WPARAM tag);  // a second start on this settings file
  void OnDestroy();
  void OnTrayNotify(LPARAM mouseMessage);
  void OnCpuSpeed(WPARAM mhz);
  void OnAfterShow();
  void OnSessionChange(WPARAM event);
  void OnPowerBroadcast(WPARAM event, LPARAM data);
  LRESULT OnNotify(NMHDR& header);
  // The chart's history as CSV: the Save dialog, then an atomic write (MainFormHost_win).
  void SaveHistoryAsCsv();
  void AddHistoryRow(const ResourceSample& sample);

  // Nobody looks while the session is locked or the display is off: samples still feed
  // the tray and the statistics, but nothing is drawn; the current state is drawn at
  // once when someone looks again.
  void WatchSessionAndDisplay();
  void UnwatchSessionAndDisplay();
  void SetUnwatched(bool locked, bool displayOff);
  bool Unwatched() const { return sessionLocked_ || displayOff_; }
  TMainFormScene Scene() const;
  void OnDpiChanged(int dpi, const RECT& suggested);
  SIZE PixelSize() const;  // the window's, in pixels
  SIZE ScaledSize(int designWidth, int designHeight, const TRect& where) const;

  void ShowMainWindow();
  void ShowControls(bool visible);
  void ShowControlsUnderPointer();  // at a sample
  void Relayout();
  void InvalidatePart(const TRect& box);
  void ClearSeries(int series);
  TWidgetPart PartAt(int x, int y) const;

  // Menu, shortcuts and placement (MainFormMenu_win.cpp).
  void LoadMenus();
  void AssignLocationShortcuts();
  void CreateAccelerators();
  void CreateLocationPictures();
  // From the tray, the double-click's item is the menu's default (bold).
  void PopupMenuAt(int x, int y, bool fromTray = false);
  void OnCommand(UINT id);
  void PlaceWindow();
  void MoveToPreset(int preset);  // 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right, 4 centre

  HINSTANCE instance_;
  ISideWindows& sides_;
  UniqueWindow appWindow_;  // hidden owner with WS_EX_TOOLWINDOW; outlives the widget's window
  UniqueMenu menu_;
  UniqueAccelerators accelerators_;
  UniqueBitmap locationPictures_[5];

  TMainFormPainter painter_;
  TMainFormControls controls_;
  TMainFormTray tray_;

  TMainFormLayout layout_{};
  TStripChart chart_;
  TBarGauge gauge_;
  std::wstring cpuSpeedText_ = L"? MHz";
  std::wstring memoryText_ = L"? MB";
  std::string decimalSeparator_ = LocaleDecimalSeparator();  // of the "0.00" memory readout
  bool splashVisible_ = true;
  bool destroyed_ = false;
  bool sessionLocked_ = false;
  bool displayOff_ = false;
  bool sessionWatched_ = false;
  HPOWERNOTIFY displayWatch_ = nullptr;
  bool appsLight_ = true;  // the app mode the System theme was applied for
  POINT lastPointer_{-1, -1};  // where the pointer was at the last sample
  int dpi_ = kDesignDpi;  // the widget's monitor's; the layout and fonts are made for it

  // The busiest process and the peaks: the monitor thread reads the list (the reader is
  // its alone) and feeds the watch, which outlives it. The history: what the chart shows.
  TProcessReader processReader_;
  TProcessWatch processWatch_{[this](ProcessSnapshot& s) { return processReader_.Read(s); }};
  THistoryLog history_;
  std::wstring readingsTip_;  // the chart's and gauge's tip, kept while it shows
  int lastCpu_ = 0;
  int lastProcessorCount_ = 1;
  double cpuSpeedMhz_ = 0;

  std::unique_ptr<TResMonitor> monitor_;
  std::unique_ptr<TCPUSpeed> cpuSpeed_;
};
