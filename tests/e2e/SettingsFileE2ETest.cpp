// The settings file of the real program across a run: a log-off that is cancelled, and
// stored values under which the widget would be of no use.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/WidgetE2E.h"
#include "ui/ui_res.h"

using namespace e2e;

namespace {

TEST(SettingsFileE2E, ChangesAfterACancelledLogOffAreSavedAtClose) {
  ScratchDir dir("SettingsCancelledLogOff");
  WriteText(dir.ini(), WidgetIni({{"LockForm", "0"}}));
  ZembraProcess z;
  HWND main = StartVisible(z, dir);
  ASSERT_NE(main, nullptr);

  // The log-off asks, the widget saves and agrees; then another program refuses it.
  DWORD_PTR agreed = 0;
  ASSERT_TRUE(::SendMessageTimeoutW(main, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_BLOCK, 5000, &agreed));
  EXPECT_EQ(agreed, static_cast<DWORD_PTR>(TRUE));
  EXPECT_EQ(IniValue(ReadText(dir.ini()), "LockForm"), "0");
  EXPECT_NE(IniValue(ReadText(dir.ini()), "Rate"), "");  // the query wrote the whole file
  ASSERT_TRUE(::SendMessageTimeoutW(main, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF, SMTO_BLOCK, 5000, nullptr));
  EXPECT_TRUE(z.Running());

  // The run goes on: the lock is switched on from the menu, and the close saves it.
  ::PostMessageW(main, WM_COMMAND, IDM_LOCK_FORM, 0);
  ASSERT_EQ(CloseAndWait(z, main), 0);
  EXPECT_EQ(IniValue(ReadText(dir.ini()), "LockForm"), "1");
}

TEST(SettingsFileE2E, UselessStoredValuesStillGiveAUsableWidgetAndKeepTheirText) {
  ScratchDir dir("SettingsUselessValues");
  WriteText(dir.ini(), WidgetIni({{"PosX", "300"},
                                  {"PosY", "200"},
                                  {"PosWidth", "0"},
                                  {"PosHeight", "-5"},
                                  {"AlphaBlend", "1"},
                                  {"AlphaBlendValue", "0"},
                                  {"Transparency", "1"},
                                  {"BackgroundColor", "-1"}}));
  ZembraProcess z;
  HWND main = StartVisible(z, dir);
  ASSERT_NE(main, nullptr);
  // The smallest size and the faintest opacity that the settings window offers.
  const RECT r = WindowRectOf(main);
  EXPECT_EQ(r.right - r.left, 170);
  EXPECT_EQ(r.bottom - r.top, 70);
  COLORREF key = 0;
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(::GetLayeredWindowAttributes(main, &key, &alpha, &flags));
  EXPECT_EQ(flags, static_cast<DWORD>(LWA_COLORKEY | LWA_ALPHA));
  EXPECT_EQ(alpha, 50);
  EXPECT_EQ(key, RGB(255, 255, 255));  // white: the background's own pixels vanish

  ASSERT_EQ(CloseAndWait(z, main), 0);
  const std::wstring ini = ReadText(dir.ini());
  EXPECT_EQ(IniValue(ini, "PosWidth"), "0");
  EXPECT_EQ(IniValue(ini, "PosHeight"), "-5");
  EXPECT_EQ(IniValue(ini, "AlphaBlendValue"), "0");
  EXPECT_EQ(IniValue(ini, "BackgroundColor"), "-1");
}

}  // namespace
