#pragma once
// Registry facts and text rules of the autorun entry and the performance-counter switches,
// free of the platform so that they can be checked anywhere.

#include <string>
#include <string_view>
#include <vector>

// Under HKEY_LOCAL_MACHINE.
inline constexpr wchar_t kAutoRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr wchar_t kAutoRunValue[] = L"Zembra";
inline constexpr wchar_t kPerflibKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Perflib";
inline constexpr wchar_t kServicePerformanceKey[] =
    L"SYSTEM\\CurrentControlSet\\Services\\%s\\Performance";
inline constexpr wchar_t kDisablePerfCountersValue[] = L"Disable Performance Counters";

// Services whose own counters switch is examined: PerfOS provides the processor counters.
const std::vector<std::wstring>& PerfServices();

// The Run value for an executable: its path in double quotes, so that Windows cannot take
// a shorter prefix of a path with blanks for another program.
std::wstring AutoRunCommand(std::wstring_view executablePath);

// Whether a stored Run value names this executable: with or without surrounding quotes,
// the letters A to Z compared without regard to case, every other character exactly.
bool AutoRunNamesExecutable(std::wstring_view stored, std::wstring_view executablePath);
