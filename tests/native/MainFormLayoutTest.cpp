#include <gtest/gtest.h>

#include "ui/MainFormLayout.h"

namespace {

TEST(LayoutMainForm, DesignSizeKeepsTheDesignPositions) {
  const TMainFormLayout l = LayoutMainForm(kDesignWidth, kDesignHeight, false);
  EXPECT_EQ(l.Chart, (TRect{0, 24, 217, 76}));
  EXPECT_EQ(l.Gauge, (TRect{217, 26, 32, 73}));
  EXPECT_EQ(l.Move, (TRect{0, 0, 20, 20}));
  EXPECT_EQ(l.Menu, (TRect{21, 0, 16, 20}));
  EXPECT_EQ(l.Hide, (TRect{220, 0, 16, 20}));
  EXPECT_EQ(l.Close, (TRect{237, 0, 20, 20}));
  EXPECT_EQ(l.CpuSpeedLabel.Left, 64);
  EXPECT_EQ(l.MemoryLabel.Left, 146);
  EXPECT_EQ(l.Splash, (TRect{25, 24, 192, 76}));
}

TEST(LayoutMainForm, ResizedWindowFollowsTheAnchors) {
  const TMainFormLayout design = LayoutMainForm(kDesignWidth, kDesignHeight, false);
  const TMainFormLayout big = LayoutMainForm(514, 205, false);
  // Chart: all four edges. Gauge: right edge, top and bottom.
  EXPECT_EQ(big.Chart, (TRect{0, 24, 474, 176}));
  EXPECT_EQ(big.Gauge, (TRect{474, 26, 32, 173}));
  EXPECT_EQ(big.Chart.Right(), big.Gauge.Left);
  // Buttons on the left stay, those on the right keep their distance from it.
  EXPECT_EQ(big.Menu, design.Menu);
  EXPECT_EQ(big.Close, (TRect{494, 0, 20, 20}));
  EXPECT_EQ(big.Hide.Right() + 1, big.Close.Left);
  // Labels keep the fraction of the width at which their centre sits.
  const auto centre2 = [](const TRect& b) { return 2 * b.Left + b.Width; };
  EXPECT_NEAR(centre2(big.CpuSpeedLabel), 2 * centre2(design.CpuSpeedLabel), 2);
  EXPECT_NEAR(centre2(big.MemoryLabel), 2 * centre2(design.MemoryLabel), 2);
  EXPECT_EQ(big.CpuSpeedLabel.Top, 5);
}

TEST(LayoutMainForm, HiddenGaugeLetsTheChartReachTheRightEdge) {
  EXPECT_EQ(LayoutMainForm(250, 105, true).Chart.Width, 250);
  EXPECT_EQ(LayoutMainForm(250, 105, false).Chart.Width, 210);
  EXPECT_EQ(LayoutMainForm(250, 105, true).Splash.Right(), 250);
}

TEST(LayoutMainForm, ScalesEveryDesignBoxAtOtherDpis) {
  // At 144 DPI the design is half as large again; at 120 edges are rounded, never sizes,
  // so boxes that touch at 96 DPI (chart and gauge, Hide and Close) still touch.
  const TMainFormLayout l144 = LayoutMainForm(ScaleForDpi(kDesignWidth, 144), ScaleForDpi(kDesignHeight, 144), false, 144);
  EXPECT_EQ(ScaleForDpi(kDesignWidth, 144), 386);  // 385.5 rounded
  EXPECT_EQ(l144.Move, (TRect{0, 0, 30, 30}));
  EXPECT_EQ(l144.Close, (TRect{356, 0, 30, 30}));
  EXPECT_EQ(l144.Chart, (TRect{0, 36, 326, 114}));
  EXPECT_EQ(l144.Gauge, (TRect{326, 39, 48, 110}));
  for (const int dpi : {96, 120, 144, 168, 192}) {
    SCOPED_TRACE(dpi);
    const int w = ScaleForDpi(250, dpi);
    const int h = ScaleForDpi(105, dpi);
    const TMainFormLayout l = LayoutMainForm(w, h, false, dpi);
    EXPECT_EQ(l.Chart.Right(), l.Gauge.Left);
    EXPECT_EQ(l.Hide.Right() + ScaleForDpi(1, dpi), l.Close.Left);
    EXPECT_EQ(l.Close.Right(), w);
    EXPECT_EQ(l.Move.Height, ScaleForDpi(20, dpi));
    // The bottom edges are the design's (100 and 99 of 105), scaled.
    EXPECT_EQ(l.Chart.Bottom(), ScaleForDpi(100, dpi));
    EXPECT_EQ(l.Gauge.Bottom(), ScaleForDpi(99, dpi));
    EXPECT_LT(l.CpuSpeedLabel.Right(), l.MemoryLabel.Left);
  }
}

TEST(LayoutMainForm, DesignUnitsRoundTripThroughPixels) {
  struct Case {
    int design, dpi, pixels;
  };
  const Case cases[] = {{250, 96, 250}, {250, 144, 375}, {105, 120, 131}, {257, 144, 386},
                        {105, 192, 210}, {-20, 144, -30}, {7, 0, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.design << " at " << c.dpi);
    EXPECT_EQ(ScaleForDpi(c.design, c.dpi), c.pixels);
    EXPECT_EQ(DesignForDpi(c.pixels, c.dpi), c.design);
  }
  // A width the settings allow reads back unchanged at every common scale.
  for (const int dpi : {120, 144, 168, 192, 240})
    for (int design = 70; design <= 1000; ++design)
      ASSERT_EQ(DesignForDpi(ScaleForDpi(design, dpi), dpi), design) << design << " at " << dpi;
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

TEST(PlaceReadouts, TakeTheLargestFaceAtWhichBothFitThenLeaveOutTheMemoryFigure) {
  // Widths of "2,596 MHz" and "12,345 MB" at three faces, largest first.
  const TReadoutWidths faces[] = {{55, 55}, {50, 48}, {42, 40}};
  struct Case {
    int width;
    bool memoryOn;
    int face;
    bool memory;
  };
  const Case cases[] = {
      {257, true, 0, true},   // the design: both at their laid-out places
      {190, true, 1, true},   // 39..151: 112 px hold 50 + 8 + 48
      {170, true, 2, true},   // 39..131: 92 px hold only the smallest
      {150, true, 0, false},  // 39..111: no face holds both; the clock alone at its own
      {257, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << (c.memoryOn ? " memory" : ""));
    const TMainFormLayout l = LayoutMainForm(c.width, 105, false);
    const TReadoutPlaces p = PlaceReadouts(l, faces, 3, c.memoryOn);
    EXPECT_EQ(p.Face, c.face);
    EXPECT_EQ(p.Memory, c.memory);
    EXPECT_EQ(p.CpuSpeed.Width, faces[c.face].CpuSpeed);
    // Never under a button, never touching each other.
    const int left = l.Menu.Right() + kReadoutMargin, right = l.Hide.Left - kReadoutMargin;
    EXPECT_GE(p.CpuSpeed.Left, left);
    if (p.Memory) {
      EXPECT_GE(p.MemoryBox.Left, p.CpuSpeed.Right() + kReadoutGap);
      EXPECT_LE(p.MemoryBox.Right(), right);
      EXPECT_EQ(p.MemoryBox.Width, faces[c.face].Memory);
    } else {
      // Alone, the clock speed is centred between the buttons.
      EXPECT_EQ(p.CpuSpeed.Left - left, (right - left - p.CpuSpeed.Width) / 2);
    }
  }
  const TMainFormLayout design = LayoutMainForm(257, 105, false);
  const TReadoutPlaces p = PlaceReadouts(design, faces, 3, true);
  EXPECT_EQ(p.CpuSpeed.Left, design.CpuSpeedLabel.Left);
  EXPECT_EQ(p.MemoryBox.Left, design.MemoryLabel.Left);
  // A clock speed too wide even alone is cut to the row between the buttons.
  const TReadoutWidths wide[] = {{300, 10}};
  const TReadoutPlaces cut = PlaceReadouts(design, wide, 1, true);
  EXPECT_FALSE(cut.Memory);
  EXPECT_EQ(cut.CpuSpeed.Left, design.Menu.Right() + kReadoutMargin);
  EXPECT_EQ(cut.CpuSpeed.Right(), design.Hide.Left - kReadoutMargin);
}
