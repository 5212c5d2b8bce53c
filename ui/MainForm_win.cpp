// The widget's life: creation in the program's start order, monitoring, the messages it
// answers, destruction. Painting, mouse, menu and tray mode have files of their own.
#include "ui/MainForm_win.h"

#include <commctrl.h>

#include <algorithm>
#include <exception>

#include "app/app_res.h"
#include "app/uConfig.h"
#include "base/uDialogs_win.h"
#include "app/uModules_win.h"
#include "base/uResStrings_win.h"
#include "app/uStartup_win.h"
#include "sampling/uMemory.h"
#include "sampling/uMemory_win.h"
#include "sampling/uPerfLib.h"
#include "sampling/uThreads_win.h"
#include "sampling/uWindowMessages.h"
#include "ui/MainFormIds_win.h"
#include "ui/uDrawnIcons_win.h"
#include "ui/uMonitors_win.h"
#include "ui/uTrayIcon_win.h"
#include "ui/uTrayReadout.h"
#include "ui/ui_res.h"
#include "ui/ui_tray_res.h"

TForm_Main* Form_Main = nullptr;

namespace {

constexpr wchar_t kClassName[] = L"TForm_Main";
constexpr wchar_t kAppClassName[] = L"TApplication";

LRESULT CALLBACK AppWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

void RegisterClasses(HINSTANCE instance, WNDPROC mainProc) {
  WNDCLASSEXW app{};
  app.cbSize = sizeof app;
  app.lpfnWndProc = AppWindowProc;
  app.hInstance = instance;
  app.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(IDI_APP));
  app.lpszClassName = kAppClassName;
  ::RegisterClassExW(&app);

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = mainProc;
  wc.hInstance = instance;
  wc.hIcon = app.hIcon;
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = nullptr;  // the whole client area is painted from the back buffer
  wc.lpszClassName = kClassName;
  ::RegisterClassExW(&wc);
}

}  // namespace

TForm_Main::TForm_Main(HINSTANCE instance) : instance_(instance) {}

TForm_Main::~TForm_Main() = default;

TForm_Main* TForm_Main::Create(HINSTANCE instance) {
  auto* form = new TForm_Main(instance);
  Form_Main = form;
  form->CreateWindows();
  return form;
}

void TForm_Main::CreateWindows() {
  // 1. Drag state is clear by construction. 2. Settings.
  LoadConfig();
  RegisterClasses(instance_, WndProc);

  // 3. The owner of all the program's top-level windows; WS_EX_TOOLWINDOW on it keeps the
  // program off the taskbar. The mouse-move hook is PreTranslateMessage.
  appWindow_ = ::CreateWindowExW(0, kAppClassName, kApplicationTitle, WS_POPUP, 0, 0, 0, 0,
                                 nullptr, nullptr, instance_, nullptr);
  ::SetWindowLongPtrW(appWindow_, GWL_EXSTYLE,
                      ::GetWindowLongPtrW(appWindow_, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);

  // 4. Stacking: the only place AlwaysOnTop is applied.
  const DWORD exStyle = WS_EX_LAYERED | (Config.AlwaysOnTop ? WS_EX_TOPMOST : 0);
  ::CreateWindowExW(exStyle, kClassName, kApplicationTitle, WS_POPUP, Config.PosX, Config.PosY,
                    UsableFormWidth(Config), UsableFormHeight(Config), appWindow_, nullptr, instance_, this);
  if (!hwnd_) return;

  CreateFonts();
  LoadMenus();
  // 5. Shortcuts of the location items.
  AssignLocationShortcuts();
  CreateAccelerators();
  CreateLocationPictures();
  CreateToolTips();
  Relayout();
  // The start-up label's lifetime runs from the window's creation.
  ::SetTimer(hwnd_, kTimerHideSplash, kHideSplashMs, nullptr);

  // 6. Icon lists, 7. tray icon (not shown yet).
  BuildTrayIcons();
  // 8. Display settings, which decide through the tray mode whether the widget shows.
  ApplyDisplaySettings();
  // 9. Monitoring.
  StartMonitoring();
  if (showAtStart_) ShowMainWindow();
}

void TForm_Main::BuildTrayIcons() {
  const POINT size = SmallIconSize();
  try {
    percentageIcons_ = std::make_unique<TPercentageIconList>();
    percentageIcons_->SetFont(MenuFont());
    percentageIcons_->BuildForSize(size);
    colorBarIcons_ = std::make_unique<TColorBarIconList>();
    colorBarIcons_->BuildForSize(size);
  } catch (const std::exception& e) {
    MessageDlg(Widen(e.what()), TMsgDlgType::Error, mbOK, hwnd_);
  }
  trayIcon_ = std::make_unique<TTrayIcon>();
  trayIcon_->Initialize(hwnd_, WM_TRAYNOTIFY, kApplicationTitle,
                        ::LoadIconW(instance_, MAKEINTRESOURCEW(IDI_APP)));
}

void TForm_Main::StartMonitoring() {
  try {
    monitor_ = std::make_unique<TResMonitor>();
    monitor_->SetPresentCallback([this](const ResourceSample& s) { PresentSample(s); });
    cpuSpeed_ = std::make_unique<TCPUSpeed>(hwnd_);
    cpuSpeed_->Resume();
  } catch (const std::exception& e) {
    MessageDlg(Widen(e.what()), TMsgDlgType::Error, mbOK, hwnd_);
    return;
  }
  PerfCounterPrompt(hwnd_);
  try {
    CollectLoadSample();
    monitor_->Resume();
  } catch (const std::exception& e) {
    // The widget keeps its first readouts; the clock speed still updates.
    MessageDlg(Widen(e.what()), TMsgDlgType::Error, mbOK, hwnd_);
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
  SaveConfig();
  ::DestroyWindow(hwnd_);
}

void TForm_Main::OnDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  StopMonitoring();
  FreeBackBuffer();
  trayIcon_.reset();  // removes the icon from the notification area
  colorBarIcons_.reset();
  percentageIcons_.reset();
  SaveConfig();  // nothing more is written when the close query saved already
  ::PostQuitMessage(0);
}

LRESULT CALLBACK TForm_Main::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* self = static_cast<TForm_Main*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->hwnd_ = hwnd;
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<TForm_Main*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return ::DefWindowProcW(hwnd, msg, wParam, lParam);
  const LRESULT result = self->HandleMessage(msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
    if (self->appWindow_) ::DestroyWindow(std::exchange(self->appWindow_, nullptr));
  }
  return result;
}

LRESULT TForm_Main::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the back buffer covers everything
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_LBUTTONDBLCLK:
      if (OnMouseButton(msg, lParam)) return 0;
      break;
    case WM_MOUSEMOVE:
      OnMouseMove(lParam);
      return 0;
    case WM_CAPTURECHANGED:
      dragging_ = false;
      if (pressed_ != TWidgetPart::Surface) {
        pressed_ = TWidgetPart::Surface;
        InvalidateRect(hwnd_, nullptr, FALSE);
      }
      return 0;
    case WM_MOUSELEAVE:
      if (hot_ != TWidgetPart::Surface) {
        hot_ = TWidgetPart::Surface;
        InvalidateRect(hwnd_, nullptr, FALSE);
      }
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT && OnSetCursor()) return TRUE;
      break;
    case WM_CONTEXTMENU: {
      POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      if (lParam == -1) ::GetCursorPos(&p);
      PopupMenuAt(p.x, p.y);
      return 0;
    }
    case WM_COMMAND:
      OnCommand(LOWORD(wParam));
      return 0;
    case WM_TIMER:
      OnTimer(wParam);
      return 0;
    case WM_HOTKEY:
      OnHotKey(wParam);
      return 0;
    case WM_SIZE:
      Relayout();
      return 0;
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_DISPLAYCHANGE: {
      const TScreenPoint p = KeepWindowOnMonitors(hwnd_);
      Config.PosX = p.X;
      Config.PosY = p.Y;
      return 0;
    }
    case WM_SETTINGCHANGE:
      // The user may change the regional settings while the widget runs.
      decimalSeparator_ = LocaleDecimalSeparator();
      return 0;
    case WM_QUERYENDSESSION:
      SaveConfig();
      return TRUE;
    case WM_ENDSESSION:
      // A cancelled log-off: the run goes on, and what changes from now on is saved at
      // its end.
      if (!wParam) ReopenConfigSave();
      return 0;
    case WM_DESTROY:
      OnDestroy();
      return 0;
    default:
      break;
  }
  if (msg == WM_TRAYNOTIFY) {
    OnTrayNotify(lParam);
    return 0;
  }
  if (msg == WM_CPUSPEED) {
    OnCpuSpeed(wParam);
    return 0;
  }
  if (msg == WM_AFTERSHOW) {
    if (Config.FirstLaunch) Config.FirstLaunch = false;
    return 0;
  }
  return ::DefWindowProcW(hwnd_, msg, wParam, lParam);
}

void TForm_Main::ShowMainWindow() {
  PlaceWindow();
  ::ShowWindow(hwnd_, SW_SHOW);
  // Posted, so that PlaceWindow of the first show still sees FirstLaunch and centres.
  ::PostMessageW(hwnd_, WM_AFTERSHOW, 0, 0);
  // Once placed, the window has launched: a close that overtakes the posted message
  // (it can come from another program) must not store the first launch again.
  Config.FirstLaunch = false;
}

void TForm_Main::OnTimer(UINT_PTR id) {
  if (id == kTimerHideSplash) {
    ::KillTimer(hwnd_, kTimerHideSplash);
    splashVisible_ = false;
    InvalidatePart(layout_.Chart);
  } else if (id == kTimerHideControls) {
    ShowControls(false);
  }
}

void TForm_Main::OnCpuSpeed(WPARAM mhz) {
  const auto value = static_cast<std::int32_t>(mhz);
  std::wstring text = Widen(FormatGroupedInteger(value, ',')) + L" " + ResString(IDS_WIDGET_MHZ, L"MHz");
  // The speed arrives twice a second and rarely changes: an unchanged text costs no paint.
  if (text == cpuSpeedText_) return;
  cpuSpeedText_ = std::move(text);
  InvalidatePart(layout_.CpuSpeedLabel);
}

// --- samples --------------------------------------------------------------------------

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
  chart_.AddSample(c, Config.GraphLength);  // a GraphLength of 0 keeps one point
  if (Config.DisplayMemory)
    memoryText_ = Widen(FormatMemoryReadout(s, Config.MemoryAsPercentage, Config.ShowFreeMemory,
                                            decimalSeparator_));
  if (Config.AppTrayMode || !Config.HideTrayWhenVisible) {
    const int cpu = static_cast<int>(RoundHalfEven(s.CpuLoad));
    const int memory = Config.DisplayMemory ? static_cast<int>(RoundHalfEven(s.MemoryLoad)) : -1;
    ShowTrayReadout(cpu, memory);
  }
  // A hidden widget draws nothing; it repaints in full when shown again.
  if (::IsWindowVisible(hwnd_)) ::InvalidateRect(hwnd_, nullptr, FALSE);
}

void TForm_Main::ShowTrayReadout(int cpu, int memory) {
  if (!trayIcon_) return;
  bool changed = false;
  std::wstring tip = CutTrayTip(TrayTipText(cpu, memory, ResString(IDS_TRAY_TIP_CPU, L"CPU"),
                                            ResString(IDS_TRAY_TIP_MEMORY, L"Memory")));
  if (tip != trayTip_) {
    trayIcon_->SetTip(tip);
    trayTip_ = std::move(tip);
    changed = true;
  }
  const TDrawnIconList* list = Config.NumericTrayIcons
                                   ? static_cast<const TDrawnIconList*>(percentageIcons_.get())
                                   : static_cast<const TDrawnIconList*>(colorBarIcons_.get());
  if (list && list->Initialized()) {
    const int index = TrayIconIndex(list->IconCount(), cpu);
    // Each SetIcon makes a new icon handle and sends its picture with the next Update.
    if (list != trayList_ || index != trayIndex_) {
      trayIcon_->SetIcon(*list, index);
      trayList_ = list;
      trayIndex_ = index;
      changed = true;
    }
  }
  if (changed) trayIcon_->Update();
}

// --- display settings -----------------------------------------------------------------

void TForm_Main::ApplyDisplaySettings() {
  windowColor_ = Config.BackgroundColor;
  gauge_.SetBackColor(Config.BackgroundColor);
  transparency_ = Config.Transparency;
  alphaBlend_ = Config.AlphaBlend;
  alphaValue_ = UsableAlphaBlendValue(Config);
  ApplyLayeredAttributes();
  gauge_.SetForeColor(Config.BarColor);
  chart_.SetColors({Config.GraphMemoryColor, Config.GraphCPUColor1, Config.GraphCPUColor2,
                    Config.GraphCPUColor3, Config.GraphCPUColor4});
  SetThickerGraph(Config.ThickerGraph);
  SetTextColor(Config.TextColor);
  SetDisplayMemory(Config.DisplayMemory);
  SetHideBarGraph(Config.HideBarGraph);
  RegisterSwitchHotKey();
  SetTrayMode(Config.AppTrayMode, true);
  SetAutoHideControls(Config.AutoHideControls);
}

void TForm_Main::ApplyLayeredAttributes() {
  DWORD flags = 0;
  if (transparency_) flags |= LWA_COLORKEY;
  if (alphaBlend_) flags |= LWA_ALPHA;
  const LONG_PTR ex = ::GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
  if (flags == 0) {
    // An opaque window: a layered one without attributes would not draw at all.
    if (ex & WS_EX_LAYERED) ::SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, ex & ~WS_EX_LAYERED);
  } else {
    if (!(ex & WS_EX_LAYERED)) ::SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, ex | WS_EX_LAYERED);
    ::SetLayeredWindowAttributes(hwnd_, static_cast<COLORREF>(windowColor_),
                                 alphaBlend_ ? alphaValue_ : 255, flags);
  }
  ::InvalidateRect(hwnd_, nullptr, FALSE);
}

void TForm_Main::SetTextColor(std::int32_t color) {
  Config.TextColor = color;
  textColor_ = color;
  chart_.SetTextColor(color);
  ::InvalidateRect(hwnd_, nullptr, FALSE);
}

void TForm_Main::SetDisplayMemory(bool on) {
  WriteShared<&TConfig::DisplayMemory>(on);
  memoryLabelVisible_ = on;
  if (!on) chart_.Clear(TStripChart::kMemorySeries);
  ::InvalidateRect(hwnd_, nullptr, FALSE);
}

void TForm_Main::SetHideBarGraph(bool on) {
  Config.HideBarGraph = on;
  hideBarGraph_ = on;
  Relayout();
}

void TForm_Main::SetThickerGraph(bool on) {
  Config.ThickerGraph = on;
  chart_.SetLineWidth(on ? 2 : 1);
  InvalidatePart(layout_.Chart);
}

void TForm_Main::SetBackgroundColor(std::int32_t color) {
  Config.BackgroundColor = color;
  windowColor_ = color;
  gauge_.SetBackColor(color);
  ApplyLayeredAttributes();
}

void TForm_Main::SetTransparency(bool on) {
  Config.Transparency = on;
  transparency_ = on;
  ApplyLayeredAttributes();
}

void TForm_Main::SetAlphaBlend(bool on) {
  Config.AlphaBlend = on;
  alphaBlend_ = on;
  ApplyLayeredAttributes();
}

void TForm_Main::SetAlphaBlendValue(std::uint8_t value) {
  Config.AlphaBlendValue = value;
  alphaValue_ = value;
  ApplyLayeredAttributes();
}

void TForm_Main::SetSeriesColor(int series, std::int32_t color) {
  std::int32_t* const fields[] = {&Config.GraphMemoryColor, &Config.GraphCPUColor1, &Config.GraphCPUColor2,
                                  &Config.GraphCPUColor3, &Config.GraphCPUColor4};
  if (series >= 0 && series < 5) *fields[series] = color;
  chart_.SetColor(series, color);
  InvalidatePart(layout_.Chart);
}

void TForm_Main::SetBarColor(std::int32_t color) {
  Config.BarColor = color;
  gauge_.SetForeColor(color);
  InvalidatePart(layout_.Gauge);
}

int TForm_Main::Width() const {
  RECT r{};
  ::GetWindowRect(hwnd_, &r);
  return r.right - r.left;
}

int TForm_Main::Height() const {
  RECT r{};
  ::GetWindowRect(hwnd_, &r);
  return r.bottom - r.top;
}

int TForm_Main::SetWindowWidth(int width) {
  ::SetWindowPos(hwnd_, nullptr, 0, 0, width, Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Config.PosWidth = Width();
  return Config.PosWidth;
}

int TForm_Main::SetWindowHeight(int height) {
  ::SetWindowPos(hwnd_, nullptr, 0, 0, Width(), height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Config.PosHeight = Height();
  return Config.PosHeight;
}

void TForm_Main::ClearSeries(int series) {
  chart_.Clear(series);
  InvalidatePart(layout_.Chart);
}

void TForm_Main::ClearAllSeries() {
  chart_.ClearAll();
  InvalidatePart(layout_.Chart);
}

void TForm_Main::Relayout() {
  RECT r{};
  ::GetClientRect(hwnd_, &r);
  layout_ = LayoutMainForm(r.right, r.bottom, hideBarGraph_);
  UpdateToolTipRects();
  ::InvalidateRect(hwnd_, nullptr, FALSE);
}

void TForm_Main::InvalidatePart(const TBox& box) {
  const RECT r{box.Left, box.Top, box.Right(), box.Bottom()};
  ::InvalidateRect(hwnd_, &r, FALSE);
}
