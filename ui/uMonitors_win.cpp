#include "ui/uMonitors_win.h"

#include "base/uDynCalls_win.h"

namespace {

// Unknown to systems before 8.1: the DPI of the whole screen stands in then.
std::int32_t MonitorDpi(HMONITOR monitor) {
  if (const auto getDpi = dyn::GetDpiForMonitor()) {
    UINT x = 0, y = 0;
    if (SUCCEEDED(getDpi(monitor, dyn::kMonitorDpiEffective, &x, &y)) && x > 0) return static_cast<std::int32_t>(x);
  }
  HDC dc = ::GetDC(nullptr);
  const int dpi = dc ? ::GetDeviceCaps(dc, LOGPIXELSX) : 96;
  if (dc) ::ReleaseDC(nullptr, dc);
  return dpi > 0 ? dpi : 96;
}

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (::GetMonitorInfoW(monitor, &info))
    reinterpret_cast<std::vector<TMonitor>*>(list)->push_back(
        {FromRECT(info.rcMonitor), FromRECT(info.rcWork), MonitorDpi(monitor),
         (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
  return TRUE;
}

TRect PrimaryWorkArea() {
  RECT r{};
  if (!::SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0))
    r = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  return FromRECT(r);
}

}  // namespace

std::vector<TMonitor> EnumerateMonitors() {
  std::vector<TMonitor> monitors;
  ::EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
  if (monitors.empty())
    monitors.push_back({{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)},
                        PrimaryWorkArea(), MonitorDpi(nullptr), true});
  return monitors;
}

TRect WorkAreaUnder(const TRect& window) {
  const std::vector<TMonitor> monitors = EnumerateMonitors();
  return monitors[MonitorOfRect(window, monitors)].WorkArea;
}

TRect WindowScreenRect(HWND window) {
  RECT r{};
  ::GetWindowRect(window, &r);
  return FromRECT(r);
}

TPoint KeepWindowOnMonitors(HWND window) {
  const TRect r = WindowScreenRect(window);
  const TPoint p = KeepOnMonitors(r, EnumerateMonitors());
  if (p.X != r.Left || p.Y != r.Top)
    ::SetWindowPos(window, nullptr, p.X, p.Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return p;
}
