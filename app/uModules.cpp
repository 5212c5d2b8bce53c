#include "app/uModules.h"

#include <algorithm>

namespace {

wchar_t UpperAz(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

}  // namespace

const std::vector<std::wstring>& PerfServices() {
  static const std::vector<std::wstring> kServices = {L"PerfOS"};
  return kServices;
}

std::wstring AutoRunCommand(std::wstring_view executablePath) {
  std::wstring out = L"\"";
  out += executablePath;
  out += L'"';
  return out;
}

bool AutoRunNamesExecutable(std::wstring_view stored, std::wstring_view executablePath) {
  if (stored.size() >= 2 && stored.front() == L'"' && stored.back() == L'"')
    stored = stored.substr(1, stored.size() - 2);
  return !stored.empty() && stored.size() == executablePath.size() &&
         std::equal(stored.begin(), stored.end(), executablePath.begin(),
                    [](wchar_t a, wchar_t b) { return UpperAz(a) == UpperAz(b); });
}
