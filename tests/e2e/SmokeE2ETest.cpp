#include <gtest/gtest.h>

#include "tests/e2e/E2E.h"

using namespace e2e;

TEST(SmokeE2E, StartsShowsMainWindowAndClosesCleanly) {
  ScratchDir dir("SmokeStartClose");
  ZembraProcess z;
  ASSERT_TRUE(z.Start(dir.exe()));
  HWND main = z.MainWindow();
  ASSERT_NE(main, nullptr);
  ::PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(z.WaitExit(), 0);
}
