#include "base/uDynCalls_win.h"

namespace dyn {
namespace {

template <class Fn>
Fn Lookup(const wchar_t* module, const char* name) {
  HMODULE m = ::GetModuleHandleW(module);
  if (!m) return nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(m, name)));
}

// For a library the process does not load by itself: loaded from the system folder only,
// and kept for the life of the process.
template <class Fn>
Fn LoadAndLookup(const wchar_t* module, const char* name) {
  HMODULE m = ::GetModuleHandleW(module);
  if (!m) m = ::LoadLibraryExW(module, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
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

GetDpiForMonitorFn GetDpiForMonitor() {
  static const auto fn = LoadAndLookup<GetDpiForMonitorFn>(L"shcore.dll", "GetDpiForMonitor");
  return fn;
}

}  // namespace dyn
