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

// user32's per-monitor DPI calls (Windows 10 1607 and later).
using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);

GlobalMemoryStatusExFn GlobalMemoryStatusEx();
GetDpiForWindowFn GetDpiForWindow();
GetSystemMetricsForDpiFn GetSystemMetricsForDpi();
SetProcessAffinityMaskFn SetProcessAffinityMask();
NtQuerySystemInformationFn NtQuerySystemInformation();

}  // namespace dyn

// The DPI `hwnd` is laid out at: the window's own where the system tracks it per
// monitor, else the system's (the screen's LOGPIXELSY).
UINT WindowDpi(HWND hwnd);
