#include "base/uResStrings_win.h"

#include <shellapi.h>

#include <memory>

#include "base/WinHandles_win.h"

std::wstring ResString(UINT id, const wchar_t* fallback) {
  const wchar_t* text = nullptr;
  // With a zero buffer size LoadStringW hands out a pointer into the resource itself.
  int len = ::LoadStringW(::GetModuleHandleW(nullptr), id, reinterpret_cast<LPWSTR>(&text), 0);
  if (len <= 0 || text == nullptr) return fallback ? fallback : L"";
  return std::wstring(text, static_cast<size_t>(len));
}

std::wstring Widen(const std::string& utf8) {
  if (utf8.empty()) return {};
  int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string Narrow(const std::wstring& wide) {
  if (wide.empty()) return {};
  int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                        nullptr, nullptr);
  return out;
}

std::wstring SystemMessageText(DWORD code) {
  UniqueLocal<wchar_t> text;
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(text.put()), 0, nullptr);
  std::wstring s = n && text.get() ? std::wstring(text.get(), n) : std::wstring();
  while (!s.empty() && (s.back() == L'\n' || s.back() == L'\r' || s.back() == L' ')) s.pop_back();
  return s;
}

std::optional<std::vector<std::wstring>> CommandLineWords(const wchar_t* commandLine) {
  int count = 0;
  const UniqueLocal<LPWSTR> words(::CommandLineToArgvW(commandLine, &count));
  if (!words) return std::nullopt;
  return std::vector<std::wstring>(words.get(), words.get() + count);
}
