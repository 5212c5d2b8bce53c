#include "base/uDynCalls_win.h"

namespace dyn {
namespace {

template <class Fn>
Fn Lookup(const wchar_t* module, const char* name) {
  HMODULE m = ::GetModuleHandleW(module);
  if (!m) return nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(m, name)));
}

// A system DLL the process may not have loaded yet: from the system folder only, never
// from the program's folder or the current one. Loaded for the rest of the run.
template <class Fn>
Fn LoadAndLookup(const wchar_t* module, const char* name) {
  HMODULE m = ::GetModuleHandleW(module);
  if (!m) {
    wchar_t path[MAX_PATH] = {};
    const UINT length = ::GetSystemDirectoryW(path, MAX_PATH);
    if (length == 0 || length + 1 + ::lstrlenW(module) >= MAX_PATH) return nullptr;
    ::lstrcatW(path, L"\\");
    ::lstrcatW(path, module);
    m = ::LoadLibraryW(path);
  }
  if (!m) return nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(m, name)));
}

}  // namespace

GlobalMemoryStatusExFn GlobalMemoryStatusEx() {
  static const auto fn = Lookup<GlobalMemoryStatusExFn>(L"kernel32.dll", "GlobalMemoryStatusEx");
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
