#pragma once
// Texts from the STRINGTABLE of the executable, so that a translation can replace them.

#include <windows.h>

#include <string>

// The resource string `id` of the running module; `fallback` when it is missing.
std::wstring ResString(UINT id, const wchar_t* fallback = L"");

// Wide <-> UTF-8 conversion for the places where portable code meets Win32 texts.
std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& wide);
