#pragma once
// Helpers of the widget's end-to-end tests: settings files, the start and the close, the
// test's DPI and the memory of the running program. Input, the screen and the tray are
// the driver's (Driver.h).

#include <windows.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/Driver.h"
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
