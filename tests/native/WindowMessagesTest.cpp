#include <gtest/gtest.h>

#include "sampling/uWindowMessages.h"

TEST(WindowMessages, NumbersAreTheProgramsOwn) {
  EXPECT_EQ(WM_AFTERSHOW, 0x401u);
  EXPECT_EQ(WM_TRAYNOTIFY, 0x400u + 123);
  EXPECT_EQ(WM_CPUSPEED, 0x400u + 130);
}
