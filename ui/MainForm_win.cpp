// The widget's life: creation in the program's start order, monitoring, the messages it
// answers, the display settings, destruction. Painting, the control buttons and tray mode
// are parts of their own; menu and placement have a file of their own.
#include "ui/MainForm_win.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <exception>

#include "app/app_res.h"
#include "app/uConfig.h"
#include "app/uConfigSave_win.h"
#include "base/uDialogs_win.h"
#include "app/uModules_win.h"
#include "base/uResStrings_win.h"
#include "app/uStartup_win.h"
#include "base/uDynCalls_win.h"
#include "base/uGeometry_win.h"
#include "sampling/uMemory.h"
#include "sampling/uMemory_win.h"
#include "sampling/uPerfLib.h"
#include "sampling/uThreads_win.h"
#include "ui/MainFormIds_win.h"
#include "ui/uColorThemes.h"
#include "ui/uColorThemes_win.h"
#include "ui/uMonitors_win.h"
#include "ui/uTrayReadout.h"
#include "ui/uWindowMessages.h"
#include "ui/ui_res.h"
#include "ui/SettingsFormLogic.h"
#include "ui/forms_res.h"
#include "ui/ui_tray_res.h"

namespace {

constexpr wchar_t kClassName[] = L"TForm_Main";
// GUID_CONSOLE_DISPLAY_STATE: its data is 0 for off, 1 for on, 2 for dimmed.
constexpr GUID kConsoleDisplayState{0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};
constexpr wchar_t kAppClassName[] = L"TApplication";

void RegisterAppClass(HINSTANCE instance) {
  WNDCLASSEXW app{};
  app.cbSize = sizeof app;
  app.lpfnWndProc = ::DefWindowProcW;  // it never shows and answers nothing itself
  app.hInstance = instance;
  app.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(IDI_APP));
  app.lpszClassName = kAppClassName;
  ::RegisterClassExW(&app);
}

}  // namespace

TForm_Main::TForm_Main(HINSTANCE instance, ISideWindows& sides)
    : instance_(instance), sides_(sides), tray_([this] { ShowMainWindow(); }) {}

TForm_Main::~TForm_Main() {
  // A window still open (the loop ended by another's quit message) closes as in an exit,
  // while every part is still here.
  if (Window()) ::DestroyWindow(Window());
}

std::unique_ptr<TForm_Main> TForm_Main::Create(HINSTANCE instance, ISideWindows& sides) {
  std::unique_ptr<TForm_Main> form(new TForm_Main(instance, sides));
  form->CreateWindows();
  return form;
}

void TForm_Main::CreateWindows() {
  // The settings come first.
  LoadConfig();
  RegisterAppClass(instance_);
  WNDCLASSEXW wc{};
  wc.style = CS_DBLCLKS;
  wc.hInstance = instance_;
  wc.hIcon = ::LoadIconW(instance_, MAKEINTRESOURCEW(IDI_APP));
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = nullptr;  // the whole client area is painted from the back buffer
  wc.lpszClassName = kClassName;
  RegisterWindowClass(wc);

  // The owner of all the program's top-level windows; WS_EX_TOOLWINDOW on it keeps the
  // program off the taskbar. The mouse-move hook is PreTranslateMessage.
  appWindow_.reset(::CreateWindowExW(0, kAppClassName, kApplicationTitle, WS_POPUP, 0, 0, 0, 0,
                                     nullptr, nullptr, instance_, nullptr));
  ::SetWindowLongPtrW(appWindow_.get(), GWL_EXSTYLE,
                      ::GetWindowLongPtrW(appWindow_.get(), GWL_EXSTYLE) | WS_EX_TOOLWINDOW);

  // Stacking: the only place AlwaysOnTop is applied.
  const DWORD exStyle = WS_EX_LAYERED | (Config.AlwaysOnTop ? WS_EX_TOPMOST : 0);
  CreateWindowFor(exStyle, kClassName, kApplicationTitle, WS_POPUP, Config.PosX, Config.PosY,
                  UsableFormWidth(Config), UsableFormHeight(Config), appWindow_.get(), instance_);
  if (!Window()) return;

  // PosWidth and PosHeight are design units: the window takes its monitor's scale.
  dpi_ = static_cast<int>(WindowDpi(Window()));
  const SIZE size = ScaledSize(UsableFormWidth(Config), UsableFormHeight(Config), WindowScreenRect(Window()));
  ::SetWindowPos(Window(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  painter_.CreateFonts(dpi_);
  WatchSessionAndDisplay();
  LoadMenus();
  // The location items show their shortcuts.
  AssignLocationShortcuts();
  CreateAccelerators();
  CreateLocationPictures();
  controls_.Create(Window(), instance_);
  Relayout();
  // The start-up label's lifetime runs from the window's creation.
  ::SetTimer(Window(), kTimerHideSplash, kHideSplashMs, nullptr);

  // The icon lists and the tray icon (not shown yet).
  tray_.Create(Window(), instance_, WM_TRAYNOTIFY);
  // Display settings, which decide through the tray mode whether the widget shows.
  ApplyDisplaySettings();
  StartMonitoring();
  if (tray_.ShowAtStart()) ShowMainWindow();
}

void TForm_Main::StartMonitoring() {
  try {
    monitor_ = std::make_unique<TResMonitor>(Config, ProcessLoadMeter());
    monitor_->SetPresentCallback([this](const ResourceSample& s) { PresentSample(s); });
    monitor_->SetProcessWatch(&processWatch_);
    // The clock thread's speed reaches the widget as its own message, on the GUI thread.
    HWND window = Window();
    cpuSpeed_ = std::make_unique<TCPUSpeed>(
        [window](std::int64_t mhz) { ::PostMessageW(window, WM_CPUSPEED, static_cast<WPARAM>(mhz), 0); }, Config);
    cpuSpeed_->Resume();
  } catch (const std::exception& e) {
    MessageDlg(Widen(e.what()), TMsgDlgType::Error, mbOK, Window());
    return;
  }
  PerfCounterPrompt(Window());
  // The question's message loop may have taken a close: the widget is gone then.
  if (!monitor_) return;
  try {
    ProcessLoadMeter().Lock()->CollectLoadSample();
    monitor_->Resume();
  } catch (const std::exception& e) {
    // The widget keeps its first readouts; the clock speed still updates.
    MessageDlg(Widen(e.what()), TMsgDlgType::Error, mbOK, Window());
  }
}

void TForm_Main::StopMonitoring() {
  if (cpuSpeed_) cpuSpeed_->Terminate();
  if (monitor_) monitor_->Terminate();
  monitor_.reset();  // waits for the thread, serving its pending hand-over
  // A clock-speed thread stuck in a hung WMI call is abandoned after a bounded wait, so
  // that the tray icon goes and the settings are saved; the program then ends the process.
  ReleaseWithin(cpuSpeed_, kClockThreadStopWaitMs);
}

void TForm_Main::OnClose() {
  // The close query: save, and always allow the close.
  SaveConfigAndReport(TSaveMoment::Close, Window());
  ::DestroyWindow(Window());
}

void TForm_Main::OnDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  StopMonitoring();
  UnwatchSessionAndDisplay();
  painter_.FreeBackBuffer();
  tray_.Free();
  SaveConfigAndReport(TSaveMoment::Close, nullptr);  // nothing more when the close query saved already
  ::PostQuitMessage(0);
}

LRESULT TForm_Main::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == ShowInstanceMessage()) return OnShowInstance(wParam);
  switch (msg) {
    case WM_PAINT: OnPaint(); return 0;
    case WM_ERASEBKGND: return 1;  // the back buffer covers everything
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_LBUTTONDBLCLK:
      if (OnMouseButton(msg, lParam)) return 0;
      break;
    case WM_MOUSEMOVE: OnMouseMove(lParam); return 0;
    case WM_CAPTURECHANGED: controls_.OnCaptureChanged(); return 0;
    case WM_MOUSELEAVE: controls_.OnMouseLeave(); return 0;
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT && OnSetCursor()) return TRUE;
      break;
    case WM_CONTEXTMENU: OnContextMenu(lParam); return 0;
    case WM_COMMAND: OnCommand(LOWORD(wParam)); return 0;
    case WM_TIMER: OnTimer(wParam); return 0;
    case WM_HOTKEY: tray_.OnHotKey(wParam); return 0;
    case WM_SIZE: Relayout(); return 0;
    case WM_DPICHANGED: OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam)); return 0;
    case WM_CLOSE: OnClose(); return 0;
    case WM_SETTINGCHANGE: OnSettingChange(); return 0;
    case WM_DISPLAYCHANGE: OnDisplayChange(); return 0;
    case WM_QUERYENDSESSION: SaveConfigAndReport(TSaveMoment::SessionEnd, Window()); return TRUE;
    case WM_ENDSESSION: OnEndSession(wParam != 0); return 0;
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_TRAYNOTIFY: OnTrayNotify(lParam); return 0;
    case WM_NOTIFY: return OnNotify(*reinterpret_cast<NMHDR*>(lParam));
    case WM_CPUSPEED: OnCpuSpeed(wParam); return 0;
    case WM_AFTERSHOW: OnAfterShow(); return 0;
    case WM_WTSSESSION_CHANGE: OnSessionChange(wParam); return 0;
    case WM_POWERBROADCAST:
      OnPowerBroadcast(wParam, lParam);
      return TRUE;
    default: break;
  }
  return DefaultProc(msg, wParam, lParam);
}

TMainFormScene TForm_Main::Scene() const {
  return {layout_,          chart_,           gauge_,               cpuSpeedText_,       memoryText_,
          Config.BackgroundColor, Config.TextColor, Config.DisplayMemory, Config.HideBarGraph, splashVisible_,
          controls_.Visible(), controls_.Pressed(), controls_.Hot(), dpi_};
}

void TForm_Main::OnPaint() {
  if (Unwatched())
    painter_.SkipPaint(Window());
  else
    painter_.Paint(Window(), Scene());
}

// --- nobody looking -------------------------------------------------------------------

void TForm_Main::WatchSessionAndDisplay() {
  if (const auto watch = dyn::WTSRegisterSessionNotification())
    sessionWatched_ = watch(Window(), 0 /* NOTIFY_FOR_THIS_SESSION */) != FALSE;
  // The first notification tells the display's state at once.
  if (const auto watch = dyn::RegisterPowerSettingNotification())
    displayWatch_ = watch(Window(), &kConsoleDisplayState, DEVICE_NOTIFY_WINDOW_HANDLE);
}

void TForm_Main::UnwatchSessionAndDisplay() {
  if (sessionWatched_)
    if (const auto unwatch = dyn::WTSUnRegisterSessionNotification()) unwatch(Window());
  sessionWatched_ = false;
  if (displayWatch_)
    if (const auto unwatch = dyn::UnregisterPowerSettingNotification()) unwatch(displayWatch_);
  displayWatch_ = nullptr;
}

void TForm_Main::OnSessionChange(WPARAM event) {
  if (event == WTS_SESSION_LOCK) SetUnwatched(true, displayOff_);
  if (event == WTS_SESSION_UNLOCK) SetUnwatched(false, displayOff_);
}

void TForm_Main::OnPowerBroadcast(WPARAM event, LPARAM data) {
  if (event != PBT_POWERSETTINGCHANGE || data == 0) return;
  const auto* setting = reinterpret_cast<const POWERBROADCAST_SETTING*>(data);
  if (!::IsEqualGUID(setting->PowerSetting, kConsoleDisplayState) || setting->DataLength < sizeof(DWORD)) return;
  DWORD state = 0;
  std::memcpy(&state, setting->Data, sizeof state);
  SetUnwatched(sessionLocked_, state == 0);  // a dimmed display is still looked at
}

void TForm_Main::SetUnwatched(bool locked, bool displayOff) {
  const bool was = Unwatched();
  sessionLocked_ = locked;
  displayOff_ = displayOff;
  if (was && !Unwatched() && ::IsWindowVisible(Window())) {
    ::InvalidateRect(Window(), nullptr, FALSE);
    ::UpdateWindow(Window());
  }
}

void TForm_Main::OnDpiChanged(int dpi, const RECT& suggested) {
  // Dragged to a monitor of another scale, or the scale changed: the same design at the
  // new DPI, in the rectangle the system suggests.
  dpi_ = dpi > 0 ? dpi : kDesignDpi;
  painter_.CreateFonts(dpi_);
  chart_.SetLineWidth(ScaleForDpi(Config.ThickerGraph ? 2 : 1, dpi_));
  const SIZE size = ScaledSize(UsableFormWidth(Config), UsableFormHeight(Config), FromRECT(suggested));
  ::SetWindowPos(Window(), nullptr, suggested.left, suggested.top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  Config.PosX = suggested.left;
  Config.PosY = suggested.top;
  Relayout();
}

void TForm_Main::OnContextMenu(LPARAM lParam) {
  POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  if (lParam == -1) {
    // From the keyboard (Shift+F10, the menu key): at the widget, wherever the pointer is.
    RECT r{};
    ::GetWindowRect(Window(), &r);
    p = {r.left + ScaleForDpi(8, dpi_), r.top + ScaleForDpi(8, dpi_)};
  }
  PopupMenuAt(p.x, p.y);
}

// A monitor removed or rearranged: a widget left off every work area comes back onto
// the nearest one, from where the system left it.
void TForm_Main::OnDisplayChange() {
  const TPoint p = KeepWindowOnMonitors(Window());
  Config.PosX = p.X;
  Config.PosY = p.Y;
}

void TForm_Main::OnSettingChange() {
  // The user may change the regional settings while the widget runs.
  decimalSeparator_ = LocaleDecimalSeparator();
  // ... or the app mode, which the System theme follows.
  const bool light = AppsUseLightTheme();
  if (light == appsLight_) return;
  appsLight_ = light;
  if (Config.Theme == TColorTheme::System) Apply(TSettingChange::Theme);
}

bool TForm_Main::SwitchHotKeyTaken() const { return Config.AppModeHotkey != 0 && !tray_.HotKeyRegistered(); }

LRESULT TForm_Main::OnShowInstance(WPARAM tag) {
  // A second start on another settings file leaves this widget alone.
  if (static_cast<std::uint32_t>(tag) != SettingsFileTag(ConfigFileName)) return 0;
  tray_.SetTrayMode(false);  // out of the tray, shown and at the front
  return kShowInstanceAnswer;
}

void TForm_Main::OnEndSession(bool ending) {
  // A cancelled log-off: the run goes on, and what changes from now on is saved at its end.
  if (!ending) {
    ReopenConfigSave();
    return;
  }
  // The session ends, or a program (an installer, the restart manager) asked this one to
  // close (ENDSESSION_CLOSEAPP): the settings are saved and the program ends, as at a
  // close, whether or not the system would end the process itself.
  SaveConfigAndReport(TSaveMoment::SessionEnd, Window());
  ::DestroyWindow(Window());
}

void TForm_Main::OnAfterShow() {
  if (Config.FirstLaunch) Config.FirstLaunch = false;
}

void TForm_Main::OnTrayNotify(LPARAM mouseMessage) {
  switch (static_cast<UINT>(mouseMessage)) {
    case WM_MOUSEMOVE:
      // The pointer rests on the icon: its tip shows, so the busiest process is wanted.
      processWatch_.WantUntil(::GetTickCount() + kProcessWantedMs);
      break;
    case WM_LBUTTONDBLCLK:
      tray_.Toggle();
      break;
    case WM_RBUTTONUP: {
      ::SetForegroundWindow(Window());
      POINT p{};
      if (!::GetCursorPos(&p)) p = {0, 0};
      PopupMenuAt(p.x, p.y, true);
      break;
    }
    default:
      break;
  }
}

// --- mouse: the control buttons and dragging are TMainFormControls -------------------

TWidgetPart TForm_Main::PartAt(int x, int y) const {
  return HitTestMainForm(layout_, x, y, controls_.Visible(), Config.DisplayMemory, Config.HideBarGraph);
}

bool TForm_Main::PreTranslateMessage(MSG* msg) {
  // The application-wide mouse-move hook: any window of the program.
  if (msg->message == WM_MOUSEMOVE || msg->message == WM_NCMOUSEMOVE) ShowControls(true);
  HWND hwnd = Window();
  if (hwnd && accelerators_ && ::GetActiveWindow() == hwnd && (msg->hwnd == hwnd || ::IsChild(hwnd, msg->hwnd)))
    return ::TranslateAcceleratorW(hwnd, accelerators_.get(), msg) != 0;
  return false;
}

bool TForm_Main::OnMouseButton(UINT msg, LPARAM lParam) {
  const int x = GET_X_LPARAM(lParam);
  const int y = GET_Y_LPARAM(lParam);
  const TMainFormControls::TButtonOutcome outcome = controls_.OnMouseButton(msg, x, y, PartAt(x, y));
  switch (outcome.Clicked) {
    case TWidgetPart::Menu: {
      RECT w{};
      ::GetWindowRect(Window(), &w);
      PopupMenuAt(w.left + layout_.Menu.Width, w.top + layout_.Menu.Height);
      break;
    }
    case TWidgetPart::Hide: tray_.SetTrayMode(true); break;
    case TWidgetPart::Close: ::PostMessageW(Window(), WM_CLOSE, 0, 0); break;
    default: break;
  }
  return outcome.Handled;
}

void TForm_Main::OnMouseMove(LPARAM lParam) {
  const int x = GET_X_LPARAM(lParam);
  const int y = GET_Y_LPARAM(lParam);
  const TWidgetPart part = PartAt(x, y);
  if (part == TWidgetPart::Chart || part == TWidgetPart::Gauge)
    processWatch_.WantUntil(::GetTickCount() + kProcessWantedMs);
  if (const auto moved = controls_.OnMouseMove(x, y, part, Config.LockForm)) {
    Config.PosX = moved->x;
    Config.PosY = moved->y;
  }
}

bool TForm_Main::OnSetCursor() {
  POINT p{};
  ::GetCursorPos(&p);
  ::ScreenToClient(Window(), &p);
  if (PartAt(p.x, p.y) != TWidgetPart::Move) return false;
  ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEALL));
  return true;
}

void TForm_Main::ShowControls(bool visible) { controls_.Show(visible, Config.AutoHideControls); }

// The see-through background lets the mouse through, so no mouse message tells that the
// pointer came over the empty chart: each sample looks where it is. Moved since the last
// sample and over the widget's rectangle, it shows the controls as a mouse move does
// (they hide after the auto-hide delay once it rests or has left).
void TForm_Main::ShowControlsUnderPointer() {
  POINT p{};
  if (!::GetCursorPos(&p) || (p.x == lastPointer_.x && p.y == lastPointer_.y)) return;
  lastPointer_ = p;
  RECT r{};
  if (::GetWindowRect(Window(), &r) && ::PtInRect(&r, p)) ShowControls(true);
}

void TForm_Main::ShowMainWindow() {
  PlaceWindow();
  ::ShowWindow(Window(), SW_SHOW);
  // Posted, so that PlaceWindow of the first show still sees FirstLaunch and centres.
  ::PostMessageW(Window(), WM_AFTERSHOW, 0, 0);
  // Once placed, the window has launched: a close that overtakes the posted message
  // (it can come from another program) must not store the first launch again.
  Config.FirstLaunch = false;
}

void TForm_Main::OnTimer(UINT_PTR id) {
  if (id == kTimerHideSplash) {
    ::KillTimer(Window(), kTimerHideSplash);
    splashVisible_ = false;
    InvalidatePart(layout_.Chart);
  } else if (id == kTimerHideControls) {
    ShowControls(false);
  } else if (id == kTimerTrayPicture) {
    tray_.OnPictureTimer();
  }
}

void TForm_Main::OnCpuSpeed(WPARAM mhz) {
  const auto value = static_cast<std::int32_t>(mhz);
  cpuSpeedMhz_ = value;
  std::wstring text = Widen(FormatGroupedInteger(value, ',')) + L" " + ResString(IDS_WIDGET_MHZ, L"MHz");
  // The speed arrives twice a second and rarely changes: an unchanged text costs no paint.
  if (text == cpuSpeedText_) return;
  cpuSpeedText_ = std::move(text);
  // The readouts are placed by their widths: the whole row above the chart.
  InvalidatePart({0, 0, layout_.Close.Right(), layout_.Chart.Top});
}

// --- samples --------------------------------------------------------------------------

LRESULT TForm_Main::OnNotify(NMHDR& header) {
  if (header.code == TTN_GETDISPINFOW && TMainFormControls::IsReadingsTip(header)) {
    auto& info = reinterpret_cast<NMTTDISPINFOW&>(header);
    readingsTip_ = TrayTipText(lastCpu_, -1, ResString(IDS_TRAY_TIP_CPU, L"CPU"));
    const std::wstring top =
        TopProcessLine(processWatch_.Latest(), ResString(IDS_TRAY_TIP_TOP, L"Top"));
    if (!top.empty()) readingsTip_ += L"\r\n" + top;
    // More processors than the chart's four lines: the tip says which ones it shows.
    if (Config.DisplayEachCPU) {
      const std::wstring shown = Widen(ProcessorsShownText(
          Narrow(ResString(IDS_PROCESSORS_SHOWN, L"The chart shows processors 1-%d of %d.")),
          TStripChart::kSeriesCount - 1, lastProcessorCount_));
      if (!shown.empty()) readingsTip_ += L"\r\n" + shown;
    }
    info.lpszText = readingsTip_.data();
    info.hinst = nullptr;
    processWatch_.WantUntil(::GetTickCount() + kProcessWantedMs);
  }
  return 0;
}

void TForm_Main::PresentSample(const ResourceSample& s) {
  gauge_.SetValue(TBarGauge::ValueForLoad(s.CpuLoad));
  TChartSample c;
  c.X = static_cast<double>(s.Statistics.SampleCount);
  c.CpuLoad = s.CpuLoad;
  c.ProcessorLoads = s.ProcessorLoads;
  c.ProcessorCount = s.ProcessorCount;
  c.DisplayEachCpu = Config.DisplayEachCPU;
  c.DisplayMemory = Config.DisplayMemory;
  c.MemoryLoad = s.MemoryLoad;
  chart_.AddSample(c, UsableGraphLength(Config));
  if (Config.DisplayMemory)
    memoryText_ = Widen(FormatMemoryReadout(s, Config.MemoryAsPercentage, Config.ShowFreeMemory,
                                            decimalSeparator_));
  lastCpu_ = static_cast<int>(RoundHalfEven(s.CpuLoad));
  lastProcessorCount_ = s.ProcessorCount;
  const std::wstring topLine =
      TopProcessLine(processWatch_.Latest(), ResString(IDS_TRAY_TIP_TOP, L"Top"));
  if (Config.AppTrayMode || !Config.HideTrayWhenVisible) {
    const int memory = Config.DisplayMemory ? static_cast<int>(RoundHalfEven(s.MemoryLoad)) : -1;
    tray_.ShowReadout(lastCpu_, memory, topLine);
  }
  AddHistoryRow(s);
  controls_.RefreshReadingsTip();
  // A hidden or unwatched widget draws nothing; it repaints in full when shown or looked
  // at again. Otherwise only pixels that changed reach the window, and none at all when
  // the sample changed nothing on screen.
  if (Unwatched() || !::IsWindowVisible(Window())) return;
  ShowControlsUnderPointer();
  painter_.Present(Window(), Scene());
}

// --- display settings -----------------------------------------------------------------

void TForm_Main::ApplyDisplaySettings() {
  appsLight_ = AppsUseLightTheme();
  ApplyThemeColors(Config, Config.Theme, appsLight_);
  for (const TSettingChange what : {TSettingChange::Background, TSettingChange::Colors, TSettingChange::ThickerGraph,
                                    TSettingChange::DisplayMemory, TSettingChange::HideBarGraph, TSettingChange::HotKey})
    Apply(what);
  tray_.ApplyTrayMode(true);
  Apply(TSettingChange::AutoHideControls);
}

void TForm_Main::ApplyLayeredAttributes() {
  DWORD flags = 0;
  if (Config.Transparency) flags |= LWA_COLORKEY;
  if (Config.AlphaBlend) flags |= LWA_ALPHA;
  const LONG_PTR ex = ::GetWindowLongPtrW(Window(), GWL_EXSTYLE);
  if (flags == 0) {
    // An opaque window: a layered one without attributes would not draw at all.
    if (ex & WS_EX_LAYERED) ::SetWindowLongPtrW(Window(), GWL_EXSTYLE, ex & ~WS_EX_LAYERED);
  } else {
    if (!(ex & WS_EX_LAYERED)) ::SetWindowLongPtrW(Window(), GWL_EXSTYLE, ex | WS_EX_LAYERED);
    ::SetLayeredWindowAttributes(Window(), static_cast<COLORREF>(Config.BackgroundColor),
                                 Config.AlphaBlend ? UsableAlphaBlendValue(Config) : 255, flags);
  }
  ::InvalidateRect(Window(), nullptr, FALSE);
}

// Width and Height are in design units, as PosWidth and PosHeight are.
SIZE TForm_Main::PixelSize() const {
  RECT r{};
  ::GetWindowRect(Window(), &r);
  return {r.right - r.left, r.bottom - r.top};
}

int TForm_Main::Width() const { return DesignForDpi(PixelSize().cx, dpi_); }

int TForm_Main::Height() const { return DesignForDpi(PixelSize().cy, dpi_); }

// A design size at the widget's DPI, no larger than the work area of the monitor under
// `where`: a large widget at a high scale would run off its screen.
SIZE TForm_Main::ScaledSize(int designWidth, int designHeight, const TRect& where) const {
  const TRect work = WorkAreaUnder(where);
  return {std::min(ScaleForDpi(designWidth, dpi_), work.Width), std::min(ScaleForDpi(designHeight, dpi_), work.Height)};
}

void TForm_Main::ClearSeries(int series) {
  chart_.Clear(series);
  InvalidatePart(layout_.Chart);
}

void TForm_Main::ClearAllSeries() {
  chart_.ClearAll();
  history_.Clear();
  InvalidatePart(layout_.Chart);
}

void TForm_Main::Relayout() {
  RECT r{};
  ::GetClientRect(Window(), &r);
  layout_ = LayoutMainForm(r.right, r.bottom, Config.HideBarGraph, dpi_);
  controls_.SetLayout(layout_);
  ::InvalidateRect(Window(), nullptr, FALSE);
}

void TForm_Main::InvalidatePart(const TRect& box) {
  const RECT r = ToRECT(box);
  ::InvalidateRect(Window(), &r, FALSE);
}
