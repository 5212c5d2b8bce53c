// The chart and gauge drawn with GDI into a widget-sized bitmap: transparent back wall,
// line widths, the gauge's fill. Pictures for a look by eye: tools/win/render_pictures.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/WinHandles_win.h"
#include "tools/win/DibCanvas_win.h"
#include "ui/uBarGauge_win.h"
#include "ui/uDrawnIcons_win.h"
#include "ui/uStripChart_win.h"

namespace {

constexpr COLORREF kKey = RGB(255, 255, 255);  // the window colour, which is the colour key
constexpr COLORREF kGrid = RGB(0xC0, 0xC0, 0xC0);
constexpr RECT kChartRect{0, 24, 217, 100};
constexpr RECT kGaugeRect{217, 26, 249, 99};

TEST(ChartPaintWin, EmptyChartPaintsOnlyAxisGridAndLabels) {
  TDibCanvas canvas(257, 105, kKey);
  TStripChart chart;
  UniqueFont font = WidgetFont(false);
  PaintStripChart(canvas.Dc(), kChartRect, chart, font.get());
  // Right of the labels, every pixel is the key colour, the grid or the axis (text colour
  // black): nothing is painted behind the lines.
  int grid = 0;
  for (int y = kChartRect.top; y < kChartRect.bottom; ++y)
    for (int x = 40; x < kChartRect.right; ++x) {
      const COLORREF p = canvas.Pixel(x, y);
      if (p == kGrid) ++grid;
      ASSERT_TRUE(p == kKey || p == kGrid) << x << "," << y << " " << std::hex << p;
    }
  EXPECT_GT(grid, 6 * 150) << "six grid lines";
  // The labels are there, left of the plot.
  int ink = 0;
  for (int y = kChartRect.top; y < kChartRect.bottom; ++y)
    for (int x = 0; x < 25; ++x) ink += canvas.Pixel(x, y) != kKey;
  EXPECT_GT(ink, 30);
}

TEST(ChartPaintWin, LineWidthFollowsThickerGraph) {
  for (const int width : {1, 2}) {
    SCOPED_TRACE(width);
    TDibCanvas canvas(257, 105, kKey);
    TStripChart chart;
    const COLORREF red = RGB(255, 0, 0);
    chart.SetColor(1, static_cast<std::int32_t>(red));
    chart.SetLineWidth(width);
    for (int x = 1; x <= 10; ++x) chart.Add(1, x, 50, 80);
    PaintStripChart(canvas.Dc(), kChartRect, chart, nullptr);
    int rows = 0;
    for (int y = kChartRect.top; y < kChartRect.bottom; ++y) rows += canvas.Pixel(120, y) == red;
    EXPECT_EQ(rows, width);
  }
}

TEST(ChartPaintWin, GaugeFillsFromTheBottom) {
  TDibCanvas canvas(257, 105, kKey);
  TBarGauge gauge;
  gauge.SetBackColor(static_cast<std::int32_t>(RGB(255, 255, 255)));
  gauge.SetForeColor(static_cast<std::int32_t>(RGB(0, 0, 0x80)));
  gauge.SetValue(37);
  UniqueFont bold = WidgetFont(true);
  PaintBarGauge(canvas.Dc(), kGaugeRect, gauge, bold.get());
  const int height = kGaugeRect.bottom - kGaugeRect.top;
  const int fillTop = kGaugeRect.bottom - gauge.FillRows(height);
  for (int y = kGaugeRect.top; y < kGaugeRect.bottom; ++y)
    ASSERT_EQ(canvas.Pixel(kGaugeRect.left, y), y >= fillTop ? RGB(0, 0, 0x80) : RGB(255, 255, 255)) << y;
  int text = 0;  // the value is printed in the middle
  for (int y = kGaugeRect.top; y < kGaugeRect.bottom; ++y)
    for (int x = kGaugeRect.left + 2; x < kGaugeRect.right - 2; ++x) {
      const COLORREF p = canvas.Pixel(x, y);
      text += p != RGB(255, 255, 255) && p != RGB(0, 0, 0x80);
    }
  EXPECT_GT(text, 10);

  // All the text over the bar: its letters are not the key colour, which would cut them
  // out of the window.
  gauge.SetValue(100);
  PaintBarGauge(canvas.Dc(), kGaugeRect, gauge, bold.get());
  int onBar = 0;
  for (int y = kGaugeRect.top; y < kGaugeRect.bottom; ++y)
    for (int x = kGaugeRect.left; x < kGaugeRect.right; ++x) {
      const COLORREF p = canvas.Pixel(x, y);
      ASSERT_NE(p, kKey) << x << "," << y;
      onBar += p != RGB(0, 0, 0x80);
    }
  EXPECT_GT(onBar, 10);
}

// The value over a dark window in the text colour, and across the bar's top in one colour
// with a halo: it never vanishes into what it lies on.
TEST(ChartPaintWin, GaugeValueReadsOnADarkWindowAndAcrossTheBarTop) {
  constexpr COLORREF kBlack = RGB(0, 0, 0);
  constexpr COLORREF kWhite = RGB(255, 255, 255);
  constexpr COLORREF kNavy = RGB(0, 0, 0x80);
  UniqueFont bold = WidgetFont(true);
  const int height = kGaugeRect.bottom - kGaugeRect.top;
  auto count = [](const TDibCanvas& c, COLORREF color) {
    int n = 0;
    for (int y = kGaugeRect.top; y < kGaugeRect.bottom; ++y)
      for (int x = kGaugeRect.left; x < kGaugeRect.right; ++x) n += c.Pixel(x, y) == color;
    return n;
  };
  {
    TDibCanvas canvas(257, 105, kBlack);
    TBarGauge gauge;
    gauge.SetBackColor(static_cast<std::int32_t>(kBlack));
    gauge.SetForeColor(static_cast<std::int32_t>(kNavy));
    gauge.SetTextColor(static_cast<std::int32_t>(kWhite));
    gauge.SetValue(5);
    PaintBarGauge(canvas.Dc(), kGaugeRect, gauge, bold.get());
    EXPECT_GT(count(canvas, kWhite), 10) << "the value over the black window";
  }
  // Black text on the white key, the bar's top through the value's middle rows: one
  // colour for all the letters, with a halo of the other around them.
  for (const int value : {47, 50, 53}) {
    SCOPED_TRACE(value);
    TDibCanvas canvas(257, 105, kWhite);
    TBarGauge gauge;
    gauge.SetBackColor(static_cast<std::int32_t>(kWhite));
    gauge.SetForeColor(static_cast<std::int32_t>(kNavy));
    gauge.SetTextColor(static_cast<std::int32_t>(kBlack));
    gauge.SetValue(value);
    PaintBarGauge(canvas.Dc(), kGaugeRect, gauge, bold.get());
    const int fillTop = kGaugeRect.bottom - gauge.FillRows(height);
    const int black = count(canvas, kBlack), nearWhite = count(canvas, RGB(0xFE, 0xFE, 0xFE));
    EXPECT_GT(black, 10);
    EXPECT_GT(nearWhite, 10);
    // The ink on each side of the bar's top: one side holds only the halo's colour.
    int blackOnBar = 0, blackOnBack = 0;
    for (int y = kGaugeRect.top; y < kGaugeRect.bottom; ++y)
      for (int x = kGaugeRect.left; x < kGaugeRect.right; ++x)
        if (canvas.Pixel(x, y) == kBlack) (y >= fillTop ? blackOnBar : blackOnBack)++;
    EXPECT_GT(blackOnBar, 0) << "letters in one colour across the top";
    EXPECT_GT(blackOnBack, 0);
  }
}

// The chart kept in a frame and brought up to date sample after sample (moved, its
// changed columns drawn again) is the picture drawn afresh, pixel for pixel, at every
// sample of 1,000: the lines' rings wrap many times, the points per column vary from
// under one to several, a skipped sample changes the span for a while, and the loads hold
// still, jump and repeat (equal extremes in a column).
TEST(ChartPaintWin, ChartBroughtUpToDateEqualsTheChartDrawnAfresh) {
  struct Case {
    const char* name;
    RECT bounds;
    int lineWidth;
    int graphLength;
    bool lineOfWindowColour;  // drawn inside an outline
  };
  const Case cases[] = {
      {"wide, 1 px, 80 points", kChartRect, 1, 80, false},
      {"wide, 2 px, 100 points", kChartRect, 2, 100, false},
      {"narrow, 2 px, 100 points (several a column)", {0, 24, 70, 100}, 2, 100, false},
      {"narrow, 1 px, 10 points", {0, 24, 70, 100}, 1, 10, false},
      {"wide at 200 %, 4 px, outlined line", {0, 48, 434, 200}, 4, 80, true},
  };
  UniqueFont font = WidgetFont(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int width = c.bounds.right + 8, height = c.bounds.bottom + 4;
    TMemoryCanvas kept = TMemoryCanvas::TopDownDib(width, height);
    TMemoryCanvas fresh = TMemoryCanvas::TopDownDib(width, height);
    ASSERT_TRUE(kept && fresh);
    UniqueBrush back(::CreateSolidBrush(kKey));
    const RECT all{0, 0, width, height};
    TStripChart chart;
    chart.SetBackColor(static_cast<std::int32_t>(kKey));
    chart.SetTextColor(static_cast<std::int32_t>(RGB(0, 0, 0)));
    chart.SetColors({static_cast<std::int32_t>(RGB(0, 0x80, 0)), static_cast<std::int32_t>(RGB(0, 0, 0x80)),
                     static_cast<std::int32_t>(c.lineOfWindowColour ? kKey : RGB(0xC0, 0, 0)),
                     static_cast<std::int32_t>(RGB(0x80, 0, 0x80)), static_cast<std::int32_t>(RGB(0, 0x80, 0x80))});
    chart.SetLineWidth(c.lineWidth);
    TStripChartPainter painter;
    ::FillRect(kept.DC(), &all, back.get());
    {
      SelectScope selected(kept.DC(), font.get());
      painter.Paint(kept.DC(), c.bounds, chart, font.get());
    }
    unsigned seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    int updated = 0;
    double x = 0;
    for (int i = 0; i < 1000; ++i) {
      x += i == 500 ? 3 : 1;  // samples lost: the span grows until they leave the chart
      for (int series = 0; series < TStripChart::kSeriesCount; ++series) {
        const unsigned r = next();
        const double y = series == 0 ? 40 + (i / 50) % 3 : (r % 4 == 0 ? r % 101 : (i / 7 * 13 + series * 20) % 101);
        chart.Add(series, x, y, c.graphLength);
      }
      if (painter.Update(kept.DC(), kept.Bits(), kept.Width(), c.bounds, chart, font.get())) {
        ++updated;
      } else {
        ::FillRect(kept.DC(), &all, back.get());
        SelectScope selected(kept.DC(), font.get());
        painter.Paint(kept.DC(), c.bounds, chart, font.get());
      }
      ::FillRect(fresh.DC(), &all, back.get());
      {
        SelectScope selected(fresh.DC(), font.get());
        PaintStripChart(fresh.DC(), c.bounds, chart, font.get());
      }
      ::GdiFlush();
      for (int p = 0; p < width * height; ++p)
        ASSERT_EQ(kept.Bits()[p], fresh.Bits()[p]) << "sample " << i << " at " << p % width << "," << p / width;
    }
    // Only the filling of the lines and the lost samples' time are drawn afresh.
    EXPECT_GT(updated, 1000 - 2 * c.graphLength - 20);
  }
}

}  // namespace
