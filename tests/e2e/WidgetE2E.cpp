#include "tests/e2e/WidgetE2E.h"

#include <psapi.h>

#include <cstring>
#include <thread>

namespace e2e {

namespace {

const char* SectionOf(const char* key) {
  static const char* const kLocation[] = {"PosX", "PosY", "PosWidth", "PosHeight"};
  for (const char* k : kLocation)
    if (std::strcmp(k, key) == 0) return "Location";
  if (std::strstr(key, "Color") || std::strcmp(key, "Theme") == 0) return "Colors";
  return "General";
}

void SendMouse(DWORD flags, int x = 0, int y = 0) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  if (flags & MOUSEEVENTF_ABSOLUTE) {
    // Absolute coordinates are 0..65535 across the primary screen.
    in.mi.dx = static_cast<LONG>((x * 65536LL + 32768) / ::GetSystemMetrics(SM_CXSCREEN));
    in.mi.dy = static_cast<LONG>((y * 65536LL + 32768) / ::GetSystemMetrics(SM_CYSCREEN));
  }
  ::SendInput(1, &in, sizeof in);
}

void SendKey(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  ::SendInput(1, &in, sizeof in);
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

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

void MouseMoveTo(int x, int y) {
  SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, x, y);
  Pause(30);
}

void MouseDrag(POINT from, POINT to, int steps) {
  MouseMoveTo(from.x, from.y);
  SendMouse(MOUSEEVENTF_LEFTDOWN);
  Pause(50);
  for (int i = 1; i <= steps; ++i)
    MouseMoveTo(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
  Pause(50);
  SendMouse(MOUSEEVENTF_LEFTUP);
  Pause(100);
}

void MouseClick(int x, int y) {
  MouseMoveTo(x, y);
  SendMouse(MOUSEEVENTF_LEFTDOWN);
  Pause(50);
  SendMouse(MOUSEEVENTF_LEFTUP);
  Pause(100);
}

void KeyChord(std::initializer_list<WORD> keys) {
  for (WORD k : keys) SendKey(k, false);
  Pause(30);
  for (auto it = std::rbegin(keys); it != std::rend(keys); ++it) SendKey(*it, true);
  Pause(100);
}

bool Activate(HWND hwnd) {
  ::SetForegroundWindow(hwnd);
  return WaitUntil([&] { return ::GetForegroundWindow() == hwnd; }, 3s);
}

bool KeyChordUntil(HWND hwnd, std::initializer_list<WORD> keys, const std::function<bool()>& done,
                   std::chrono::milliseconds perTry, int tries) {
  for (int i = 0; i < tries; ++i) {
    if (!Activate(hwnd)) continue;
    KeyChord(keys);
    if (WaitUntil(done, perTry)) return true;
  }
  return false;
}

int TScreenShot::Count(std::uint32_t color, RECT sub) const {
  int n = 0;
  for (int y = std::max(0L, sub.top); y < std::min<LONG>(Height(), sub.bottom); ++y)
    for (int x = std::max(0L, sub.left); x < std::min<LONG>(Width(), sub.right); ++x)
      if (At(x, y) == color) ++n;
  return n;
}

TScreenShot CaptureScreen(const RECT& r) {
  TScreenShot shot;
  shot.Rect = r;
  const int w = shot.Width();
  const int h = shot.Height();
  if (w <= 0 || h <= 0) return shot;
  HDC screen = ::GetDC(nullptr);
  HDC mem = ::CreateCompatibleDC(screen);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;  // top-down
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = ::SelectObject(mem, dib);
  ::BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  ::GdiFlush();
  shot.Pixels.resize(static_cast<size_t>(w) * h);
  const auto* src = static_cast<const std::uint32_t*>(bits);
  for (size_t i = 0; i < shot.Pixels.size(); ++i) {
    const std::uint32_t p = src[i];  // 0x00RRGGBB in a DIB
    shot.Pixels[i] = ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
  }
  ::SelectObject(mem, old);
  ::DeleteObject(dib);
  ::DeleteDC(mem);
  ::ReleaseDC(nullptr, screen);
  return shot;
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
