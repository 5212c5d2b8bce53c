#include <gtest/gtest.h>

#include "ui/MainFormLayout.h"

namespace {

TEST(LayoutMainForm, DesignSizeKeepsTheDesignPositions) {
  const TMainFormLayout l = LayoutMainForm(kDesignWidth, kDesignHeight, false);
  EXPECT_EQ(l.Chart, (TBox{0, 24, 217, 76}));
  EXPECT_EQ(l.Gauge, (TBox{217, 26, 32, 73}));
  EXPECT_EQ(l.Move, (TBox{0, 0, 20, 20}));
  EXPECT_EQ(l.Menu, (TBox{21, 0, 16, 20}));
  EXPECT_EQ(l.Hide, (TBox{220, 0, 16, 20}));
  EXPECT_EQ(l.Close, (TBox{237, 0, 20, 20}));
  EXPECT_EQ(l.CpuSpeedLabel.Left, 64);
  EXPECT_EQ(l.MemoryLabel.Left, 146);
  EXPECT_EQ(l.Splash, (TBox{25, 24, 192, 76}));
}

TEST(LayoutMainForm, ResizedWindowFollowsTheAnchors) {
  const TMainFormLayout design = LayoutMainForm(kDesignWidth, kDesignHeight, false);
  const TMainFormLayout big = LayoutMainForm(514, 205, false);
  // Chart: all four edges. Gauge: right edge, top and bottom.
  EXPECT_EQ(big.Chart, (TBox{0, 24, 474, 176}));
  EXPECT_EQ(big.Gauge, (TBox{474, 26, 32, 173}));
  EXPECT_EQ(big.Chart.Right(), big.Gauge.Left);
  // Buttons on the left stay, those on the right keep their distance from it.
  EXPECT_EQ(big.Menu, design.Menu);
  EXPECT_EQ(big.Close, (TBox{494, 0, 20, 20}));
  EXPECT_EQ(big.Hide.Right() + 1, big.Close.Left);
  // Labels keep the fraction of the width at which their centre sits.
  const auto centre2 = [](const TBox& b) { return 2 * b.Left + b.Width; };
  EXPECT_NEAR(centre2(big.CpuSpeedLabel), 2 * centre2(design.CpuSpeedLabel), 2);
  EXPECT_NEAR(centre2(big.MemoryLabel), 2 * centre2(design.MemoryLabel), 2);
  EXPECT_EQ(big.CpuSpeedLabel.Top, 5);
}

TEST(LayoutMainForm, HiddenGaugeLetsTheChartReachTheRightEdge) {
  EXPECT_EQ(LayoutMainForm(250, 105, true).Chart.Width, 250);
  EXPECT_EQ(LayoutMainForm(250, 105, false).Chart.Width, 210);
  EXPECT_EQ(LayoutMainForm(250, 105, true).Splash.Right(), 250);
}

TEST(HitTestMainForm, PartsUnderTheMouse) {
  const TMainFormLayout l = LayoutMainForm(250, 105, false);
  struct Case {
    int x, y;
    bool controls, memory, hideBar;
    TWidgetPart expected;
  };
  const Case cases[] = {
      {5, 5, true, true, false, TWidgetPart::Move},
      {5, 5, false, true, false, TWidgetPart::Surface},  // hidden handle: the surface drags
      {25, 5, true, true, false, TWidgetPart::Menu},
      {220, 5, true, true, false, TWidgetPart::Hide},
      {245, 5, true, true, false, TWidgetPart::Close},
      {l.MemoryLabel.Left + 2, 8, true, true, false, TWidgetPart::MemoryLabel},
      {l.MemoryLabel.Left + 2, 8, true, false, false, TWidgetPart::Surface},
      {100, 60, true, true, false, TWidgetPart::Chart},
      {220, 60, true, true, false, TWidgetPart::Gauge},
      {220, 60, true, true, true, TWidgetPart::Surface},  // chart reaches 250 only after relayout
      {249, 102, true, true, false, TWidgetPart::Surface},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(HitTestMainForm(l, c.x, c.y, c.controls, c.memory, c.hideBar), c.expected);
  }
}

}  // namespace
