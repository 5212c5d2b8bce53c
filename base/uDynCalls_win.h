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
// ntdll's NtQuerySystemInformationEx: (class, input, input length, buffer, length,
// returned length) -> NTSTATUS; the processor classes take a processor group (USHORT).
using NtQuerySystemInformationExFn = LONG(WINAPI*)(ULONG, PVOID, ULONG, PVOID, ULONG, PULONG);
// Processor groups (systems that split more than 64 logical processors into groups).
using GetActiveProcessorGroupCountFn = WORD(WINAPI*)();
using GetActiveProcessorCountFn = DWORD(WINAPI*)(WORD);
using GetThreadGroupAffinityFn = BOOL(WINAPI*)(HANDLE, PGROUP_AFFINITY);
using SetThreadGroupAffinityFn = BOOL(WINAPI*)(HANDLE, const GROUP_AFFINITY*, PGROUP_AFFINITY);
// powrprof's CallNtPowerInformation: (level, input, input length, output, output length)
// -> NTSTATUS. powrprof is loaded from the system directory on the first call.
using CallNtPowerInformationFn = LONG(WINAPI*)(int, PVOID, ULONG, PVOID, ULONG);
// shcore's GetDpiForMonitor (8.1 and later): (monitor, kind, x, y) -> HRESULT.
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
constexpr int kMonitorDpiEffective = 0;  // MDT_EFFECTIVE_DPI

// user32's per-monitor DPI calls (Windows 10 1607 and later).
using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);

GlobalMemoryStatusExFn GlobalMemoryStatusEx();
GetDpiForWindowFn GetDpiForWindow();
GetSystemMetricsForDpiFn GetSystemMetricsForDpi();
SetProcessAffinityMaskFn SetProcessAffinityMask();
NtQuerySystemInformationFn NtQuerySystemInformation();
NtQuerySystemInformationExFn NtQuerySystemInformationEx();
GetActiveProcessorGroupCountFn GetActiveProcessorGroupCount();
GetActiveProcessorCountFn GetActiveProcessorCount();
GetThreadGroupAffinityFn GetThreadGroupAffinity();
SetThreadGroupAffinityFn SetThreadGroupAffinity();

// The logical processors of every group (GetActiveProcessorCount of all groups) where
// the system has groups; the processor count of GetSystemInfo elsewhere. At least 1.
DWORD AvailableProcessorCount();
// The active processors of `group`; where the system has no groups, group 0 holds them
// all (GetSystemInfo) and other groups none.
DWORD ProcessorsInGroup(WORD group);
// Groups with active processors: 1 where the system has no groups.
WORD ProcessorGroupCount();
CallNtPowerInformationFn CallNtPowerInformation();
GetDpiForMonitorFn GetDpiForMonitor();

// Session and display notifications (Windows XP and Vista on): wtsapi32 is loaded from
// the system folder at the first look-up rather than linked, so that a program that
// never asks does not load it.
using WTSRegisterSessionNotificationFn = BOOL(WINAPI*)(HWND, DWORD);
using WTSUnRegisterSessionNotificationFn = BOOL(WINAPI*)(HWND);
using RegisterPowerSettingNotificationFn = HPOWERNOTIFY(WINAPI*)(HANDLE, LPCGUID, DWORD);
using UnregisterPowerSettingNotificationFn = BOOL(WINAPI*)(HPOWERNOTIFY);

WTSRegisterSessionNotificationFn WTSRegisterSessionNotification();
WTSUnRegisterSessionNotificationFn WTSUnRegisterSessionNotification();
RegisterPowerSettingNotificationFn RegisterPowerSettingNotification();
UnregisterPowerSettingNotificationFn UnregisterPowerSettingNotification();

}  // namespace dyn

// The DPI `hwnd` is laid out at: the window's own where the system tracks it per
// monitor, else the system's (the screen's LOGPIXELSY).
UINT WindowDpi(HWND hwnd);
