#include "base/uDynCalls_win.h"

namespace dyn {
namespace {

template <class Fn>
Fn Lookup(const wchar_t* module, const char* name) {
  HMODULE m = ::GetModuleHandleW(module);
  if (!m) return nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(m, name)));
}

DWORD SystemInfoProcessorCount() {
  SYSTEM_INFO info{};
  ::GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? info.dwNumberOfProcessors : 1;
}

// A module of the system directory, loaded for the rest of the process (never from the
// program's own folder or the current one).
HMODULE LoadSystemModule(const wchar_t* name) {
  wchar_t path[MAX_PATH];
  const UINT n = ::GetSystemDirectoryW(path, MAX_PATH);
  if (n == 0 || n + 1 + ::lstrlenW(name) >= MAX_PATH) return nullptr;
  path[n] = L'\\';
  ::lstrcpyW(path + n + 1, name);
  return ::LoadLibraryW(path);
}

// A system DLL the process may not have loaded yet, then the function in it.
template <class Fn>
Fn LoadAndLookup(const wchar_t* module, const char* name) {
  HMODULE m = ::GetModuleHandleW(module);
  if (!m) m = LoadSystemModule(module);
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

NtQuerySystemInformationExFn NtQuerySystemInformationEx() {
  static const auto fn =
      Lookup<NtQuerySystemInformationExFn>(L"ntdll.dll", "NtQuerySystemInformationEx");
  return fn;
}

GetActiveProcessorGroupCountFn GetActiveProcessorGroupCount() {
  static const auto fn =
      Lookup<GetActiveProcessorGroupCountFn>(L"kernel32.dll", "GetActiveProcessorGroupCount");
  return fn;
}

GetActiveProcessorCountFn GetActiveProcessorCount() {
  static const auto fn = Lookup<GetActiveProcessorCountFn>(L"kernel32.dll", "GetActiveProcessorCount");
  return fn;
}

GetThreadGroupAffinityFn GetThreadGroupAffinity() {
  static const auto fn = Lookup<GetThreadGroupAffinityFn>(L"kernel32.dll", "GetThreadGroupAffinity");
  return fn;
}

SetThreadGroupAffinityFn SetThreadGroupAffinity() {
  static const auto fn = Lookup<SetThreadGroupAffinityFn>(L"kernel32.dll", "SetThreadGroupAffinity");
  return fn;
}

DWORD AvailableProcessorCount() {
  if (auto fn = GetActiveProcessorCount()) {
    const DWORD n = fn(ALL_PROCESSOR_GROUPS);
    if (n > 0) return n;
  }
  return SystemInfoProcessorCount();
}

DWORD ProcessorsInGroup(WORD group) {
  if (auto fn = GetActiveProcessorCount(); fn && GetActiveProcessorGroupCount()) return fn(group);
  return group == 0 ? SystemInfoProcessorCount() : 0;
}

WORD ProcessorGroupCount() {
  if (auto fn = GetActiveProcessorGroupCount()) {
    const WORD n = fn();
    if (n > 0) return n;
  }
  return 1;
}

CallNtPowerInformationFn CallNtPowerInformation() {
  static const auto fn = LoadAndLookup<CallNtPowerInformationFn>(L"powrprof.dll", "CallNtPowerInformation");
  return fn;
}

GetDpiForMonitorFn GetDpiForMonitor() {
  static const auto fn = LoadAndLookup<GetDpiForMonitorFn>(L"shcore.dll", "GetDpiForMonitor");
  return fn;
}

WTSRegisterSessionNotificationFn WTSRegisterSessionNotification() {
  static const auto fn = LoadAndLookup<WTSRegisterSessionNotificationFn>(L"wtsapi32.dll", "WTSRegisterSessionNotification");
  return fn;
}

WTSUnRegisterSessionNotificationFn WTSUnRegisterSessionNotification() {
  static const auto fn =
      LoadAndLookup<WTSUnRegisterSessionNotificationFn>(L"wtsapi32.dll", "WTSUnRegisterSessionNotification");
  return fn;
}

RegisterPowerSettingNotificationFn RegisterPowerSettingNotification() {
  static const auto fn = Lookup<RegisterPowerSettingNotificationFn>(L"user32.dll", "RegisterPowerSettingNotification");
  return fn;
}

UnregisterPowerSettingNotificationFn UnregisterPowerSettingNotification() {
  static const auto fn =
      Lookup<UnregisterPowerSettingNotificationFn>(L"user32.dll", "UnregisterPowerSettingNotification");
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
