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

GlobalMemoryStatusExFn GlobalMemoryStatusEx();
SetProcessAffinityMaskFn SetProcessAffinityMask();
NtQuerySystemInformationFn NtQuerySystemInformation();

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
