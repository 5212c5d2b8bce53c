// Ending the program while the WMI service hangs: the clock-speed thread is stuck inside
// a COM call that never returns. Runs in the scratch prefix of
// scripts/wine-run-blocking-wmi.sh, where the WMI locator is the automation object of
// tests/fakes that blocks in every call; the other end-to-end tests keep the real WMI.
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "tests/e2e/Driver.h"
#include "tests/e2e/WidgetE2E.h"
#include "tests/fakes/BlockingAutomation.h"
#include "ui/ui_res.h"

using namespace e2e;

namespace {

std::wstring LocatorClsid() {
  CLSID clsid{};
  if (FAILED(::CLSIDFromProgID(L"WbemScripting.SWbemLocator", &clsid))) return L"";
  wchar_t text[40] = {};
  ::StringFromGUID2(clsid, text, 40);
  return text;
}

class HungWmiE2E : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(::GetEnvironmentVariableW(L"ZEMBRA_BLOCKING_WMI", nullptr, 0), 0u)
        << "run through scripts/wine-run-blocking-wmi.sh";
    ::CoInitialize(nullptr);
    ASSERT_EQ(LocatorClsid(), kBlockingAutomationClsid) << "the locator is not the blocking stand-in";
    entered_ = ::CreateEventW(nullptr, TRUE, FALSE, kBlockingAutomationEntered);
    ASSERT_NE(entered_, nullptr);
  }
  void TearDown() override {
    if (entered_) ::CloseHandle(entered_);
    ::CoUninitialize();
  }

  HANDLE entered_ = nullptr;
};

// The ways out: the close query and destruction, destruction alone (Exit).
struct TWayOut {
  const char* name;
  void (*ask)(HWND main);
};
const TWayOut kWaysOut[] = {
    {"WM_CLOSE", [](HWND main) { ::PostMessageW(main, WM_CLOSE, 0, 0); }},
    {"Close button",
     [](HWND main) {
       const RECT r = WindowRectOf(main);
       MouseClick(r.right - 10, r.top + 10);  // the X of the Close button
     }},
    {"Exit menu item", [](HWND main) { ::PostMessageW(main, WM_COMMAND, IDM_EXIT, 0); }},
};

TEST_F(HungWmiE2E, EveryWayOutRemovesTheTrayIconSavesAndEndsWithCodeZero) {
  RECT work{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  for (const TWayOut& way : kWaysOut) {
    SCOPED_TRACE(way.name);
    ::ResetEvent(entered_);
    ScratchDir dir("HungWmi");
    WriteText(dir.ini(), WidgetIni({{"Transparency", "0"}, {"AlphaBlend", "0"}, {"AutoHideControls", "0"},
                                    {"PosX", "300"}, {"PosY", "200"}}));
    ZembraProcess z;
    HWND main = StartVisible(z, dir);
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(::WaitForSingleObject(entered_, 10000), WAIT_OBJECT_0) << "the clock-speed thread never asked WMI";
    ASSERT_TRUE(WaitUntil([&] { return TrayIconPresent(main); }, 5s));
    // Something to save: a preset moves the window.
    ::PostMessageW(main, WM_COMMAND, IDM_TOP_LEFT, 0);
    ASSERT_TRUE(WaitUntil([&] { return WindowRectOf(main).left == work.left; }, 3s));

    const auto t0 = std::chrono::steady_clock::now();
    way.ask(main);
    const long code = z.WaitExit(10s);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%s: the process ended %lld ms after the request (code %ld)\n", way.name,
                static_cast<long long>(ms), code);
    EXPECT_EQ(code, 0) << "-1: still running 10 s after the request";
    // What the user sees afterwards. (Wine's tray also drops the icons of windows that
    // are gone, so this cannot tell the program's removal from the tray's clean-up.)
    EXPECT_FALSE(TrayIconPresent(main));
    const std::wstring ini = ReadText(dir.ini());
    EXPECT_EQ(IniValue(ini, "PosX"), std::to_string(work.left)) << "not saved";
    EXPECT_EQ(IniValue(ini, "PosY"), std::to_string(work.top));
  }
}

}  // namespace
