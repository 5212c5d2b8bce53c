// The tray readout: icon index for a load, and the tip text.
#include <gtest/gtest.h>

#include "ui/uTrayReadout.h"

namespace {

TEST(TrayReadout, IconIndexRoundsHalvesToEvenAndStaysInTheList) {
  struct Case {
    int count, cpu, index;
  };
  const Case cases[] = {
      {101, 50, 50}, {101, 100, 100}, {101, 0, 0}, {12, 50, 6},  // 5.5 -> 6
      {12, 25, 3},                                              // 2.75 -> 3
      {6, 50, 2},    {2, 50, 0},                               // 2.5 -> 2, 0.5 -> 0: not up
      {17, 50, 8},   {17, 25, 4},     {17, 75, 12},            // the colour bars of 16 pixels
      {5, 50, 2},    {5, 12, 0},      {5, 13, 1},              // 0.48 and 0.52
      {12, -10, 0},  {12, 150, 11},   {1, 80, 0},  {0, 50, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " icons, " << c.cpu << "%");
    EXPECT_EQ(TrayIconIndex(c.count, c.cpu), c.index);
  }
}

TEST(TrayReadout, TipHasAMemoryLineOnlyWhenGiven) {
  EXPECT_EQ(TrayTipText(37, 62), L"CPU: 37%\r\nMemory: 62%");
  EXPECT_EQ(TrayTipText(37, 0), L"CPU: 37%\r\nMemory: 0%");
  EXPECT_EQ(TrayTipText(100, -1), L"CPU: 100%");
  EXPECT_EQ(TrayTipText(5, 9, L"Prozessor", L"Speicher"), L"Prozessor: 5%\r\nSpeicher: 9%");
}

TEST(TrayReadout, TipIsCutTo63Characters) {
  const std::wstring longTip(100, L'x');
  EXPECT_EQ(CutTrayTip(longTip), std::wstring(63, L'x'));
  EXPECT_EQ(CutTrayTip(L"short"), L"short");
}

}  // namespace
