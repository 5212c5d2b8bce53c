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
// The side windows reach the widget only through IWidgetHost (ui/WidgetHost_win.h); its
// setters write their Config field and apply it.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "base/WinHandles_win.h"
#include "sampling/uMemory_win.h"
#include "ui/MainFormLayout.h"
#include "ui/WidgetHost_win.h"
#include "ui/uBarGauge.h"
#include "ui/uStripChart.h"

struct ResourceSample;
struct ResourceStatistics;
class TResMonitor;
class TCPUSpeed;
class TTrayIcon;
class TPercentageIconList;
class TColorBarIconList;
class TDrawnIconList;

namespace main_form_detail {
inline void CloseAccelerators(HACCEL h) { ::DestroyAcceleratorTable(h); }
}  // namespace main_form_detail
using UniqueAccelerators = UniqueHandle<HACCEL, main_form_detail::CloseAccelerators>;

class TForm_Main final : public IWidgetHost {
 public:
  // Creates the hidden application window and the widget in the order of the program's
  // start (settings, taskbar button removed, stacking, shortcuts, icon lists, tray icon,
  // display settings, monitoring). The widget shows itself when the message loop starts,
  // unless tray mode is on. Sets Form_Main.
  static TForm_Main* Create(HINSTANCE instance);
  ~TForm_Main();
  TForm_Main(const TForm_Main&) = delete;
  TForm_Main& operator=(const TForm_Main&) = delete;

  HWND Handle() const override { return hwnd_; }
  // Called by the message loop for every message before it is dispatched: any mouse move
  // over the program's windows shows the control buttons; the menu shortcuts act while
  // the widget is the active window. True when the message was consumed.
  bool PreTranslateMessage(MSG* msg);

  // --- display settings: each setter writes its Config field and applies it ----------
  void ApplyDisplaySettings();  // every display setting from Config
  void SetTextColor(std::int32_t color) override;  // labels, axis labels, start-up label
  void SetDisplayMemory(bool on) override;
  void SetDisplayEachCPU(bool on) override;
  void SetHideBarGraph(bool on) override;  // gauge hidden, chart to the right edge
  void SetThickerGraph(bool on) override;
  void SetBackgroundColor(std::int32_t color) override;
  void SetTransparency(bool on) override;  // colour key = window colour, on or off
  void SetAlphaBlend(bool on) override;    // constant opacity on or off
  void SetAlphaBlendValue(std::uint8_t value) override;
  void SetSeriesColor(int series, std::int32_t color) override;  // 0 memory, 1..4 processors
  void SetBarColor(std::int32_t color) override;
  int SetWindowWidth(int width) override;
  int SetWindowHeight(int height) override;
  int Width() const override;
  int Height() const override;

  // --- chart (statistics reset, per-processor display switched off) -------------------
  void ClearSeries(int series);
  void ClearAllSeries();
  const TStripChart& Chart() const { return chart_; }

  // --- placement, controls, tray mode, hot key --------------------------------------
  void PlaceWindow();
  void MoveToPreset(int preset);  // 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right, 4 centre
  void ShowControls(bool visible);
  void SetAutoHideControls(bool on) override;
  // Unregisters and registers the tray-mode hot key from Config; a combination another
  // program holds clears AppModeHotkey and AppModeHotkeyModifiers silently.
  void RegisterSwitchHotKey() override;
  bool HotKeyRegistered() const { return hotKeyRegistered_; }
  void SetTrayMode(bool on, bool initial);  // stores AppTrayMode
  void SetAppTrayMode(bool on) override { SetTrayMode(on, false); }
  void SetHideTrayWhenVisible(bool on) override;
  void OpenDocument(const std::wstring& target) override;

  // --- monitoring ----------------------------------------------------------------------
  // The monitor thread, null when it could not be created; the statistics window reads
  // and resets its statistics through it.
  TResMonitor* Monitor() const { return monitor_.get(); }
  bool ReadStatistics(StatisticsFigures& out) const override;
  bool ResetStatistics() override;
  // The monitor's hand-over: updates bar, series, memory label and tray readout.
  void PresentSample(const ResourceSample& sample);
  void ShowTrayReadout(int cpu, int memory);  // memory -1: none

 private:
  explicit TForm_Main(HINSTANCE instance);
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  void CreateWindows();
  void BuildTrayIcons();
  void StartMonitoring();
  void StopMonitoring();
  void OnDestroy();
  void OnClose();
  void OnCpuSpeed(WPARAM mhz);
  void OnTimer(UINT_PTR id);
  void OnHotKey(WPARAM id);
  void OnTrayNotify(LPARAM mouseMessage);
  void ShowMainWindow();
  void ApplyLayeredAttributes();
  void Relayout();
  void InvalidatePart(const TBox& box);

  // Painting (MainFormPaint_win.cpp).
  void OnPaint();
  void PaintScene(HDC dc, int width, int height);
  void PaintButtons(HDC dc);
  HDC BackBuffer(HDC windowDc, int width, int height);
  void FreeBackBuffer();
  void CreateFonts();

  // Mouse (MainFormInput_win.cpp).
  bool OnMouseButton(UINT msg, LPARAM lParam);
  void OnMouseMove(LPARAM lParam);
  bool OnSetCursor();
  void CreateToolTips();
  void UpdateToolTipRects();
  TWidgetPart PartAt(int x, int y) const;

  // Menu and commands (MainFormMenu_win.cpp).
  void LoadMenus();
  void AssignLocationShortcuts();
  void CreateAccelerators();
  void CreateLocationPictures();
  void PopupMenuAt(int x, int y);
  void OnCommand(UINT id);

  HINSTANCE instance_;
  HWND appWindow_ = nullptr;  // hidden owner with WS_EX_TOOLWINDOW
  HWND hwnd_ = nullptr;
  HWND toolTip_ = nullptr;
  UniqueMenu menu_;
  UniqueAccelerators accelerators_;
  UniqueBitmap locationPictures_[5];
  UniqueFont labelFont_;   // bold 8 pt
  UniqueFont axisFont_;
  // The back buffer, kept between paints and remade when the client size changes.
  UniqueMemoryDc backDc_;
  UniqueBitmap backBitmap_;
  HGDIOBJ backOldBitmap_ = nullptr;
  SIZE backSize_{};

  TMainFormLayout layout_{};
  TStripChart chart_;
  TBarGauge gauge_;
  std::wstring cpuSpeedText_ = L"? MHz";
  std::wstring memoryText_ = L"? MB";
  std::string decimalSeparator_ = LocaleDecimalSeparator();  // of the "0.00" memory readout
  bool splashVisible_ = true;
  bool controlsVisible_ = true;
  bool memoryLabelVisible_ = true;
  bool hideBarGraph_ = false;
  std::int32_t windowColor_ = 0x00FFFFFF;
  std::int32_t textColor_ = 0;
  bool transparency_ = false;
  bool alphaBlend_ = false;
  std::uint8_t alphaValue_ = 255;

  // Dragging.
  bool dragging_ = false;
  POINT dragOrigin_{};
  // A control button held down; acts when released over it.
  TWidgetPart pressed_ = TWidgetPart::Surface;
  TWidgetPart hot_ = TWidgetPart::Surface;

  bool hotKeyRegistered_ = false;
  bool showAtStart_ = true;
  bool destroyed_ = false;

  // The tray picture and tip last handed to the tray icon: a sample that changes neither
  // costs the shell nothing.
  const TDrawnIconList* trayList_ = nullptr;
  int trayIndex_ = -1;
  std::wstring trayTip_;

  std::unique_ptr<TPercentageIconList> percentageIcons_;
  std::unique_ptr<TColorBarIconList> colorBarIcons_;
  std::unique_ptr<TTrayIcon> trayIcon_;
  std::unique_ptr<TResMonitor> monitor_;
  std::unique_ptr<TCPUSpeed> cpuSpeed_;
};

extern TForm_Main* Form_Main;
