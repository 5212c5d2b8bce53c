#pragma once
// Helpers of the widget's end-to-end tests: settings files, the mouse and keyboard through
// SendInput, what the screen shows, and the memory of the running program.

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/E2E.h"

namespace e2e {

// A settings file with `entries` (key, value) filed under their proper sections; all
// other settings keep their defaults. FirstLaunch is off unless an entry says otherwise.
using TIniEntries = std::vector<std::pair<std::string, std::string>>;
// A key given twice keeps its last value, as the settings file reads it.
std::string WidgetIni(const TIniEntries& entries);
// The value of `key` in the settings file text; empty when it is missing.
std::string IniValue(const std::wstring& iniText, const char* key);

// Starts the program in `dir` and waits until its main window is visible.
HWND StartVisible(ZembraProcess& z, const ScratchDir& dir);
RECT WindowRectOf(HWND hwnd);
// Asks the widget to close (WM_CLOSE, as its Close button does) and waits for the exit.
long CloseAndWait(ZembraProcess& z, HWND main);

// The common start of a widget test: a scratch folder with a settings file, the program
// started there and its visible main window. Use it as
//   ASSERT_NO_FATAL_FAILURE(Start("FolderName", WidgetIni({...})));
// then `dir`, `z` and `main`; the process is ended by `z` if the test leaves it running.
class TWidgetStart : public ::testing::Test {
 protected:
  void Start(const std::string& folder, const std::string& ini) {
    dir = std::make_unique<ScratchDir>(folder);
    WriteText(dir->ini(), ini);
    main = StartVisible(z, *dir);
    ASSERT_NE(main, nullptr) << "the widget did not become visible";
  }
  std::unique_ptr<ScratchDir> dir;
  ZembraProcess z;
  HWND main = nullptr;
};

// Mouse and keyboard through SendInput; screen coordinates.
void MouseMoveTo(int x, int y);
void MouseDrag(POINT from, POINT to, int steps = 10);
void MouseClick(int x, int y);
// Presses the keys in order and releases them in reverse.
void KeyChord(std::initializer_list<WORD> keys);
// Brings `hwnd` to the front as the active window (clicking it when asked nicely fails).
bool Activate(HWND hwnd);
// Activates `hwnd` and presses the chord until `done` holds, a few times: under load
// Wine may hand the focus back to nobody after the window became active, and the
// keys of that try go nowhere. A chord that never takes effect still fails.
bool KeyChordUntil(HWND hwnd, std::initializer_list<WORD> keys, const std::function<bool()>& done,
                   std::chrono::milliseconds perTry = 3s, int tries = 3);

// The screen's pixels inside `r`, as 0x00BBGGRR, row by row.
struct TScreenShot {
  RECT Rect{};
  std::vector<std::uint32_t> Pixels;
  int Width() const { return Rect.right - Rect.left; }
  int Height() const { return Rect.bottom - Rect.top; }
  std::uint32_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width() + x]; }
  // How many pixels of exactly `color` lie in the sub-rectangle (window-relative).
  int Count(std::uint32_t color, RECT sub) const;
};
TScreenShot CaptureScreen(const RECT& r);

// The DPI the screen was set to for this run (ZEMBRA_TEST_DPI, 96 without it). The test
// process turns DPI-aware on the first call, so that it reads the program's windows in
// real pixels.
int TestDpi();
// A design length (pixels at 96 DPI) at TestDpi().
int AtTestDpi(int design);

// The page-file usage (private bytes) of a process, 0 when it cannot be read.
SIZE_T PagefileUsage(HANDLE process);
SIZE_T PagefileUsageOf(DWORD pid);

}  // namespace e2e
