#pragma once
// System functions that older Windows versions lack, looked up by name once, in one
// place. Each pointer is null where the system does not export the function; callers
// take their fallback then.

#include <windows.h>

namespace dyn {

using GlobalMemoryStatusExFn = BOOL(WINAPI*)(LPMEMORYSTATUSEX);
using SetProcessAffinityMaskFn = BOOL(WINAPI*)(HANDLE, DWORD_PTR);
// ntdll's NtQuerySystemInformation: (class, buffer, length, returned length) -> NTSTATUS.
using NtQuerySystemInformationFn = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);
// shcore's GetDpiForMonitor (8.1 and later): (monitor, kind, x, y) -> HRESULT.
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
constexpr int kMonitorDpiEffective = 0;  // MDT_EFFECTIVE_DPI

GlobalMemoryStatusExFn GlobalMemoryStatusEx();
SetProcessAffinityMaskFn SetProcessAffinityMask();
NtQuerySystemInformationFn NtQuerySystemInformation();
GetDpiForMonitorFn GetDpiForMonitor();

}  // namespace dyn
