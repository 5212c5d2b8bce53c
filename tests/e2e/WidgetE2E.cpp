#include "tests/e2e/WidgetE2E.h"

#include <psapi.h>

#include <cstring>

namespace e2e {

namespace {

const char* SectionOf(const char* key) {
  static const char* const kLocation[] = {"PosX", "PosY", "PosWidth", "PosHeight"};
  for (const char* k : kLocation)
    if (std::strcmp(k, key) == 0) return "Location";
  if (std::strstr(key, "Color") || std::strcmp(key, "Theme") == 0) return "Colors";
  return "General";
}

}  // namespace

std::string WidgetIni(const TIniEntries& entries) {
  std::string sections[3];
  const char* names[3] = {"General", "Location", "Colors"};
  bool firstLaunchGiven = false;
  for (const auto& [key, value] : entries) {
    if (key == "FirstLaunch") firstLaunchGiven = true;
    const char* s = SectionOf(key.c_str());
    for (int i = 0; i < 3; ++i)
      if (std::strcmp(s, names[i]) == 0) sections[i] += key + "=" + value + "\r\n";
  }
  if (!firstLaunchGiven) sections[0] = "FirstLaunch=0\r\n" + sections[0];
  std::string out;
  for (int i = 0; i < 3; ++i) out += "[" + std::string(names[i]) + "]\r\n" + sections[i] + "\r\n";
  return out;
}

std::string IniValue(const std::wstring& iniText, const char* key) {
  const std::string text(iniText.begin(), iniText.end());
  const std::string wanted = std::string(key) + "=";
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.compare(0, wanted.size(), wanted) == 0) return line.substr(wanted.size());
    at = end + 1;
  }
  return {};
}

HWND StartVisible(ZembraProcess& z, const ScratchDir& dir) {
  if (!z.Start(dir.exe())) return nullptr;
  HWND main = z.MainWindow();
  if (!main) return nullptr;
  WaitUntil([&] { return ::IsWindowVisible(main) != FALSE; });
  return main;
}

RECT WindowRectOf(HWND hwnd) {
  RECT r{};
  ::GetWindowRect(hwnd, &r);
  return r;
}

long CloseAndWait(ZembraProcess& z, HWND main) {
  ::PostMessageW(main, WM_CLOSE, 0, 0);
  return z.WaitExit();
}

int TestDpi() {
  static const int dpi = [] {
    ::SetProcessDPIAware();
    wchar_t text[16] = {};
    const DWORD n = ::GetEnvironmentVariableW(L"ZEMBRA_TEST_DPI", text, 16);
    const int value = n > 0 && n < 16 ? _wtoi(text) : 0;
    return value > 0 ? value : 96;
  }();
  return dpi;
}

int AtTestDpi(int design) { return ::MulDiv(design, TestDpi(), 96); }

SIZE_T PagefileUsage(HANDLE process) {
  PROCESS_MEMORY_COUNTERS pmc{};
  pmc.cb = sizeof pmc;
  return ::GetProcessMemoryInfo(process, &pmc, sizeof pmc) ? pmc.PagefileUsage : 0;
}

SIZE_T PagefileUsageOf(DWORD pid) {
  HANDLE h = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
  if (!h) return 0;
  const SIZE_T usage = PagefileUsage(h);
  ::CloseHandle(h);
  return usage;
}

}  // namespace e2e
