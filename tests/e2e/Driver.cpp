#include "tests/e2e/Driver.h"

#include <shellapi.h>

#include <algorithm>
#include <thread>

#include "tests/e2e/E2E.h"

namespace e2e {

namespace {

void Pause(std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); }

void SendMouse(DWORD flags, int x = 0, int y = 0) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  if (flags & MOUSEEVENTF_ABSOLUTE) {
    // 0..65535 across the primary screen: x * 65536 / width, rounded, lands on every
    // pixel under Wine (x * 65535 / (width - 1) falls one short on some).
    in.mi.dx = static_cast<LONG>((x * 65536LL + 32768) / ::GetSystemMetrics(SM_CXSCREEN));
    in.mi.dy = static_cast<LONG>((y * 65536LL + 32768) / ::GetSystemMetrics(SM_CYSCREEN));
  }
  ::SendInput(1, &in, sizeof in);
}

INPUT Key(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return in;
}

void SendKeys(std::vector<INPUT> inputs) {
  ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

}  // namespace

void MouseMoveTo(int x, int y) {
  SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, x, y);
  Pause(50ms);
}

void MouseClick(int x, int y, bool right) {
  MouseMoveTo(x, y);
  SendMouse(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN);
  Pause(50ms);
  SendMouse(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP);
  Pause(150ms);
}

void MouseDrag(POINT from, POINT to, int steps) {
  MouseMoveTo(from.x, from.y);
  SendMouse(MOUSEEVENTF_LEFTDOWN);
  Pause(50ms);
  for (int i = 1; i <= steps; ++i)
    MouseMoveTo(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
  Pause(50ms);
  SendMouse(MOUSEEVENTF_LEFTUP);
  Pause(150ms);
}

void ClickAt(HWND window, int x, int y, bool right) {
  POINT pt{x, y};
  ::ClientToScreen(window, &pt);
  MouseClick(pt.x, pt.y, right);
}

void ClickControl(HWND control) {
  RECT r{};
  ::GetClientRect(control, &r);
  ClickAt(control, r.right / 2, r.bottom / 2);
}

void PressKey(WORD vk, std::initializer_list<WORD> modifiers) {
  std::vector<INPUT> down, up;
  for (WORD m : modifiers) down.push_back(Key(m, false));
  down.push_back(Key(vk, false));
  up.push_back(Key(vk, true));
  for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it) up.push_back(Key(*it, true));
  SendKeys(down);
  Pause(30ms);
  SendKeys(up);
  Pause(150ms);
}

bool BringToFront(HWND window) {
  return WaitUntil(
      [&] {
        if (::GetForegroundWindow() == window) return true;
        ::SetForegroundWindow(window);
        return ::GetForegroundWindow() == window;
      },
      5s);
}

bool RetryUntil(const std::function<bool()>& act, const std::function<bool()>& done, int tries,
                std::chrono::milliseconds perTry) {
  for (int i = 0; i < tries; ++i)
    if (act() && WaitUntil(done, perTry)) return true;
  return false;
}

bool PressKeyUntil(HWND target, WORD vk, std::initializer_list<WORD> modifiers, const std::function<bool()>& done) {
  const bool topLevel = ::GetAncestor(target, GA_ROOT) == target;
  return RetryUntil(
      [&] {
        if (!topLevel) ClickControl(target);
        else if (!BringToFront(target)) return false;
        PressKey(vk, modifiers);
        return true;
      },
      done);
}

bool PressKeyUntil(HWND target, WORD vk, const std::function<bool()>& done) {
  return PressKeyUntil(target, vk, {}, done);
}

bool FocusByClick(HWND control) {
  const DWORD thread = ::GetWindowThreadProcessId(control, nullptr);
  const auto focused = [&] {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return ::GetGUIThreadInfo(thread, &info) && info.hwndFocus &&
           (info.hwndFocus == control || ::IsChild(control, info.hwndFocus));
  };
  return RetryUntil(
      [&] {
        ClickControl(control);
        return true;
      },
      focused, 3, 2s);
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

bool TrayIconPresent(HWND owner) {
  NOTIFYICONDATAW nid{};
  nid.cbSize = NOTIFYICONDATAW_V1_SIZE;
  nid.hWnd = owner;
  nid.uID = 0;
  return ::Shell_NotifyIconW(NIM_MODIFY, &nid) != FALSE;
}

}  // namespace e2e
