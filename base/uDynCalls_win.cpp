#include "base/uDynCalls_win.h"

namespace dyn {
namespace {

template <class Fn>
Fn Lookup(const wchar_t* module, const char* name) {
  HMODULE m = ::GetModuleHandleW(module);
  if (!m) return nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(m, name)));
}

}  // namespace

GlobalMemoryStatusExFn GlobalMemoryStatusEx() {
  static const auto fn = Lookup<GlobalMemoryStatusExFn>(L"kernel32.dll", "GlobalMemoryStatusEx");
  return fn;
}

GetDpiForWindowFn GetDpiForWindow() {
  static const auto fn = Lookup<GetDpiForWindowFn>(L"user32.dll", "GetDpiForWindow");
  return fn;
}

GetSystemMetricsForDpiFn GetSystemMetricsForDpi() {
  static const auto fn = Lookup<GetSystemMetricsForDpiFn>(L"user32.dll", "GetSystemMetricsForDpi");
  return fn;
}

SetProcessAffinityMaskFn SetProcessAffinityMask() {
  static const auto fn = Lookup<SetProcessAffinityMaskFn>(L"kernel32.dll", "SetProcessAffinityMask");
  return fn;
}

NtQuerySystemInformationFn NtQuerySystemInformation() {
  static const auto fn = Lookup<NtQuerySystemInformationFn>(L"ntdll.dll", "NtQuerySystemInformation");
  return fn;
}

}  // namespace dyn

UINT WindowDpi(HWND hwnd) {
  if (const auto fn = dyn::GetDpiForWindow(); fn && hwnd) {
    if (const UINT dpi = fn(hwnd)) return dpi;
  }
  HDC screen = ::GetDC(nullptr);
  const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}
