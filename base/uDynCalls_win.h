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
// powrprof's CallNtPowerInformation: (level, input, input length, output, output length)
// -> NTSTATUS. powrprof is loaded from the system directory on the first call.
using CallNtPowerInformationFn = LONG(WINAPI*)(int, PVOID, ULONG, PVOID, ULONG);

GlobalMemoryStatusExFn GlobalMemoryStatusEx();
SetProcessAffinityMaskFn SetProcessAffinityMask();
NtQuerySystemInformationFn NtQuerySystemInformation();
CallNtPowerInformationFn CallNtPowerInformation();

}  // namespace dyn
