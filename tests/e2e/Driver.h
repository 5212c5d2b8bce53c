#pragma once
// The one driver of the end-to-end tests: the mouse and the keyboard through SendInput,
// the focus they need (with the retries Wine asks for), what the screen shows and what
// the tray holds. Screen coordinates unless a function says otherwise.

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;

// Mouse: a move, a left (or right) click, a drag with the left button in `steps` moves.
void MouseMoveTo(int x, int y);
void MouseClick(int x, int y, bool right = false);
void MouseDrag(POINT from, POINT to, int steps = 10);
// A click at a point in `window`'s client area; a click in the middle of a control.
void ClickAt(HWND window, int x, int y, bool right = false);
void ClickControl(HWND control);

// Presses `vk` with `modifiers` held (VK_SHIFT, VK_CONTROL, VK_MENU ...), pressed in
// order and released in reverse.
void PressKey(WORD vk, std::initializer_list<WORD> modifiers = {});

// Makes `window` the foreground window and waits until it is.
bool BringToFront(HWND window);

// Does `act`, then, when it says its input went out, waits up to `perTry` for `done`; up
// to `tries` times. Under load Wine may hand the focus to nobody after a window became
// active, and the input of that try goes nowhere; an act that never takes effect still
// fails.
bool RetryUntil(const std::function<bool()>& act, const std::function<bool()>& done, int tries = 3,
                std::chrono::milliseconds perTry = 3s);
// PressKey until `done` holds, giving `target` the keyboard before each try: a
// top-level window is brought to the front, a control is clicked.
bool PressKeyUntil(HWND target, WORD vk, std::initializer_list<WORD> modifiers, const std::function<bool()>& done);
bool PressKeyUntil(HWND target, WORD vk, const std::function<bool()>& done);
// Clicks the control until its thread's keyboard focus is on it (or on a child of it,
// as in a combo box's edit); false when it never is.
bool FocusByClick(HWND control);

// The screen's pixels inside `r`, as 0x00BBGGRR, row by row.
struct TScreenShot {
  RECT Rect{};
  std::vector<std::uint32_t> Pixels;
  int Width() const { return Rect.right - Rect.left; }
  int Height() const { return Rect.bottom - Rect.top; }
  std::uint32_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width() + x]; }
  // How many pixels of exactly `color` lie in the sub-rectangle (relative to Rect).
  int Count(std::uint32_t color, RECT sub) const;
  int Count(std::uint32_t color) const { return Count(color, {0, 0, Width(), Height()}); }
};
TScreenShot CaptureScreen(const RECT& r);

// Whether the shell holds the tray icon of `owner` (a change of nothing succeeds only then).
bool TrayIconPresent(HWND owner);

}  // namespace e2e
