#pragma once
// Texts from the STRINGTABLE of the executable, so that a translation can replace them.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// The resource string `id` of the running module; `fallback` when it is missing.
std::wstring ResString(UINT id, const wchar_t* fallback = L"");

// Wide <-> UTF-8 conversion for the places where portable code meets Win32 texts.
std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& wide);

// The system's text for an error or result code, without its trailing line break and
// blanks; empty when the system has none.
std::wstring SystemMessageText(DWORD code);

// The words of a command line as the shell splits them (the program's name first);
// nothing when the line cannot be split.
std::optional<std::vector<std::wstring>> CommandLineWords(const wchar_t* commandLine);
