#include "base/uDynCalls_win.h"

namespace dyn {
namespace {

template <class Fn>
Fn Lookup(const wchar_t* module, const char* name) {
  HMODULE m = ::GetModuleHandleW(module);
  if (!m) return nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(m, name)));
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

CallNtPowerInformationFn CallNtPowerInformation() {
  static const auto fn = [] {
    HMODULE m = LoadSystemModule(L"powrprof.dll");
    return m ? reinterpret_cast<CallNtPowerInformationFn>(
                   reinterpret_cast<void*>(::GetProcAddress(m, "CallNtPowerInformation")))
             : nullptr;
  }();
  return fn;
}

}  // namespace dyn
