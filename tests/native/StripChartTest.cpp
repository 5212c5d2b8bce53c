// The strip chart model and the bar gauge's value rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <random>
#include <stdexcept>
#include <vector>

#include "ui/uBarGauge.h"
#include "ui/uContrast.h"
#include "ui/uStripChart.h"

namespace {

std::vector<std::size_t> Sizes(const TStripChart& chart) {
  std::vector<std::size_t> sizes;
  for (int i = 0; i < TStripChart::kSeriesCount; ++i) sizes.push_back(chart.Points(i).size());
  return sizes;
}

TEST(StripChart, FeedsSeriesPerProcessorOrAverage) {
  struct Case {
    const char* name;
    bool eachCpu;
    std::vector<double> loads;
    bool memory;
    std::vector<std::size_t> sizes;     // points per series 0..4 after one sample
    std::vector<double> seriesOneToFour;  // Y of the fed series 1..4
  };
  const Case cases[] = {
      {"one processor, each on", true, {30}, false, {0, 1, 0, 0, 0}, {25}},
      {"four processors, each off", false, {10, 20, 30, 40}, false, {0, 1, 0, 0, 0}, {25}},
      {"two processors, each on", true, {10, 40}, false, {0, 1, 1, 0, 0}, {10, 40}},
      {"eight processors, each on", true, {1, 2, 3, 4, 5, 6, 7, 8}, true, {1, 1, 1, 1, 1}, {1, 2, 3, 4}},
      {"memory on, one processor", false, {30}, true, {1, 1, 0, 0, 0}, {25}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TStripChart chart;
    TChartSample s;
    s.X = 7;
    s.CpuLoad = 25;  // the average the meter computed, deliberately not the loads' mean
    s.ProcessorLoads = c.loads;
    s.ProcessorCount = static_cast<int>(c.loads.size());
    s.DisplayEachCpu = c.eachCpu;
    s.DisplayMemory = c.memory;
    s.MemoryLoad = 62;
    chart.AddSample(s, 80);
    EXPECT_EQ(Sizes(chart), c.sizes);
    for (std::size_t i = 0; i < c.seriesOneToFour.size(); ++i) {
      const auto& points = chart.Points(static_cast<int>(i) + 1);
      ASSERT_EQ(points.size(), 1u);
      EXPECT_EQ(points[0].X, 7);
      EXPECT_EQ(points[0].Y, c.seriesOneToFour[i]);
    }
    if (c.memory) {
      EXPECT_EQ(chart.Points(0)[0].Y, 62);
    }
  }
}

TEST(StripChart, TrimsToGraphLengthAndTakesALoweredLengthInOneStep) {
  TStripChart chart;
  const std::vector<double> loads{10, 20};
  TChartSample s;
  s.ProcessorLoads = loads;
  s.ProcessorCount = 2;
  s.DisplayEachCpu = true;
  s.DisplayMemory = true;
  for (int x = 1; x <= 100; ++x) {
    s.X = x;
    chart.AddSample(s, 80);
  }
  EXPECT_EQ(Sizes(chart), (std::vector<std::size_t>{80, 80, 80, 0, 0}));
  EXPECT_EQ(chart.Points(1).front().X, 21);  // the oldest went first

  s.X = 101;
  chart.AddSample(s, 10);
  EXPECT_EQ(Sizes(chart), (std::vector<std::size_t>{10, 10, 10, 0, 0}));
  EXPECT_EQ(chart.Points(2).front().X, 92);
  EXPECT_EQ(chart.Points(2).back().X, 101);
}

TEST(StripChart, GraphLengthZeroKeepsTheNewestPoint) {
  TStripChart chart;
  for (int x = 1; x <= 3; ++x) chart.Add(1, x, x * 10, 0);
  ASSERT_EQ(chart.Points(1).size(), 1u);
  EXPECT_EQ(chart.Points(1)[0].X, 3);
}

TEST(StripChart, KeepsPointsSortedByX) {
  TStripChart chart;
  chart.Add(1, 5, 50, 80);
  chart.Add(1, 3, 30, 80);
  chart.Add(1, 5, 55, 80);  // equal X goes after the one already there
  chart.Add(1, 4, 40, 80);
  std::vector<double> ys;
  for (const auto& p : chart.Points(1)) ys.push_back(p.Y);
  EXPECT_EQ(ys, (std::vector<double>{30, 40, 50, 55}));
}

TEST(StripChart, XRangeSpansAllSeriesAndFollowsClearing) {
  TStripChart chart;
  EXPECT_FALSE(chart.XRange());
  for (int x = 1; x <= 5; ++x) {
    chart.Add(1, x, 10, 3);
    chart.Add(2, x, 20, 80);
  }
  for (int x = 6; x <= 8; ++x) chart.Add(1, x, 10, 3);
  auto range = chart.XRange();
  ASSERT_TRUE(range);
  EXPECT_EQ(range->Min, 1);  // series 2 still holds its old points
  EXPECT_EQ(range->Max, 8);

  chart.Clear(2);
  range = chart.XRange();
  ASSERT_TRUE(range);
  EXPECT_EQ(range->Min, 6);
  EXPECT_EQ(range->Max, 8);

  chart.ClearAll();
  EXPECT_FALSE(chart.XRange());
}

TEST(StripChart, MapsPointsIntoThePlotArea) {
  const TRect plot{20, 10, 100, 51};
  EXPECT_EQ(ChartPixelY(0, plot), 60);
  EXPECT_EQ(ChartPixelY(100, plot), 10);
  EXPECT_EQ(ChartPixelY(50, plot), 35);
  EXPECT_EQ(ChartPixelY(-5, plot), 60);
  EXPECT_EQ(ChartPixelY(130, plot), 10);

  const TChartXRange range{11, 20};
  EXPECT_EQ(ChartPixelX(11, range, plot), 20);
  EXPECT_EQ(ChartPixelX(20, range, plot), 119);
  EXPECT_EQ(ChartPixelX(15.5, range, plot), 70);
  EXPECT_EQ(ChartPixelX(11, TChartXRange{11, 11}, plot), 20);

  // A chart squeezed to nothing still maps inside its corner.
  const TRect squeezed = ChartPlotArea({0, 0, 10, 8}, 18, 13);
  EXPECT_EQ(ChartPixelX(20, range, squeezed), squeezed.Left);
  EXPECT_EQ(ChartPixelY(100, squeezed), squeezed.Top);
  EXPECT_EQ(ChartPixelY(0, squeezed), squeezed.Top);

  // The plot area leaves the labels room on the left and half a label above and below.
  const TRect area = ChartPlotArea(TRect::FromEdges(0, 24, 217, 100), 18, 13);
  EXPECT_EQ(area.Left, 21);
  EXPECT_EQ(area.Top, 31);
  EXPECT_EQ(area.Bottom(), 93);
  EXPECT_LE(area.Right(), 217);
}

TEST(StripChart, TakesColoursInSeriesOrderAndAWidthOfAtLeastOne) {
  TStripChart chart;
  chart.SetColors({0x0000FF, 0x000001, 0x000002, 0x000003, 0x000004});
  EXPECT_EQ(chart.Color(TStripChart::kMemorySeries), 0x0000FF);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(chart.Color(i), i);
  chart.SetLineWidth(2);
  EXPECT_EQ(chart.LineWidth(), 2);
  chart.SetLineWidth(0);
  EXPECT_EQ(chart.LineWidth(), 1);
}

// A raster the size of a plot, with lines as GDI draws a polyline of one-pixel steps:
// every segment without its end pixel, so every vertex but the last is drawn.
struct TRaster {
  int Width, Height;
  std::vector<char> Pixels = std::vector<char>(static_cast<std::size_t>(Width * Height), 0);
  void Segment(TPoint a, TPoint b) {
    const int dx = std::abs(b.X - a.X), dy = std::abs(b.Y - a.Y);
    const int steps = std::max(dx, dy);
    for (int k = 0; k < steps; ++k) {
      // Rounded along the longer axis; the same rule for every segment, which is all the
      // comparison needs.
      const int x = a.X + static_cast<int>(std::lround(double(b.X - a.X) * k / steps));
      const int y = a.Y + static_cast<int>(std::lround(double(b.Y - a.Y) * k / steps));
      Pixels[static_cast<std::size_t>(y * Width + x)] = 1;
    }
  }
  void Polyline(const std::vector<TPoint>& p) {
    for (std::size_t k = 1; k < p.size(); ++k) Segment(p[k - 1], p[k]);
  }
};

std::vector<TPoint> Columns(const std::deque<TChartPoint>& points, const TChartXRange& range,
                                 const TRect& plot) {
  std::vector<TPoint> out;
  ChartColumnPixels(points, range, plot, out);
  return out;
}

TEST(StripChart, ColumnPixelsDrawTheSamePictureAsEveryPoint) {
  const TRect plot{0, 0, 40, 30};
  std::mt19937 random(11);
  std::uniform_real_distribution<double> load(-5, 105);  // outside 0..100 too
  enum class Shape { Noise, Smooth, Steps };  // Steps: a few levels, many equal values
  // Points go through the chart: with a GraphLength below the count the oldest are
  // dropped from the front.
  for (const int count : {2, 3, 25, 39, 40, 41, 97, 1000, 5000}) {
    for (const int graphLength : {count, count / 3 + 1, 100}) {
      for (const Shape shape : {Shape::Noise, Shape::Smooth, Shape::Steps}) {
        TStripChart chart;
        double x = 100, y = 50;
        for (int k = 0; k < count; ++k) {
          if (shape == Shape::Smooth) y = std::clamp(y + load(random) / 20 - 2.5, 0.0, 100.0);
          else if (shape == Shape::Steps) y = 25.0 * std::floor(load(random) / 25);
          else y = load(random);
          // Repeated values and repeated X, as steady loads and an equal SampleCount give.
          if (k % 7 == 3 && k > 0) y = chart.Points(1).back().Y;
          if (k % 11 != 5) x += 1;
          chart.Add(1, x, y, graphLength);
        }
        const auto& points = chart.Points(1);
        const TChartXRange range = *chart.XRange();
        std::vector<TPoint> every;
        for (const auto& p : points) every.push_back({ChartPixelX(p.X, range, plot), ChartPixelY(p.Y, plot)});
        std::vector<TPoint> columns;
        ChartColumnPixels(points, range, plot, columns);

        TRaster full{plot.Width, plot.Height}, reduced{plot.Width, plot.Height};
        full.Polyline(every);
        reduced.Polyline(columns);
        EXPECT_EQ(full.Pixels, reduced.Pixels)
            << count << " points, length " << graphLength << ", shape " << static_cast<int>(shape);
        EXPECT_LE(columns.size(), static_cast<std::size_t>(4 * plot.Width));
        if (points.size() > 1) {
          EXPECT_GE(columns.size(), 2u);
        }
      }
    }
  }
}

TEST(StripChart, ColumnPixelsKeepALineOfEqualPointsALine) {
  const TRect plot{0, 0, 40, 30};
  EXPECT_EQ(Columns({{5, 20}, {5, 20}, {5, 20}}, {5, 5}, plot), (std::vector<TPoint>{{0, 23}, {0, 23}}))
      << "not a lone dot";
  EXPECT_EQ(Columns({{5, 20}}, {5, 5}, plot), (std::vector<TPoint>{{0, 23}}));
  EXPECT_TRUE(Columns({}, {0, 1}, plot).empty());
}

TEST(BarGauge, ValueRoundsHalvesToEvenAndStaysInRange) {
  const std::pair<double, int> cases[] = {{49.5, 50}, {50.5, 50}, {2.5, 2}, {3.5, 4}, {37.4, 37},
                                          {-3, 0},    {130, 100}, {100, 100}, {NAN, 0}};
  for (const auto& [load, value] : cases) {
    SCOPED_TRACE(load);
    EXPECT_EQ(TBarGauge::ValueForLoad(load), value);
  }
  TBarGauge gauge;
  gauge.SetValue(140);
  EXPECT_EQ(gauge.Value(), 100);
  gauge.SetValue(-1);
  EXPECT_EQ(gauge.Value(), 0);
}

TEST(BarGauge, FillsRowsFromTheValueAndPrintsPercent) {
  TBarGauge gauge;
  EXPECT_EQ(gauge.FillRows(73), 0);
  gauge.SetValue(50);
  EXPECT_EQ(gauge.FillRows(73), 37);  // 36.5 rounded
  EXPECT_EQ(gauge.Text(), L"50%");
  gauge.SetValue(100);
  EXPECT_EQ(gauge.FillRows(73), 73);
  EXPECT_EQ(gauge.FillRows(0), 0);
}

TEST(BarGauge, TextOverTheBarContrastsWithTheBarAndIsNeverTheKey) {
  struct Case {
    std::int32_t back, bar, text;
  };
  const Case cases[] = {
      {0xFFFFFF, 0x800000, 0xFEFEFE},  // navy bar on the white key: near-white, not the key
      {0x000000, 0x800000, 0xFFFFFF},
      {0xFFFFFF, 0xC0DCC0, 0x000000},  // light green bar: black
      {0x000000, 0xC0DCC0, 0x010101},  // ... and black is the key
      {0xC0C0C0, 0x00FFFF, 0x000000},  // yellow
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.back << " " << c.bar);
    TBarGauge gauge;
    gauge.SetBackColor(c.back);
    gauge.SetForeColor(c.bar);
    EXPECT_EQ(gauge.TextOnBarColor(), c.text);
    EXPECT_GE(ContrastRatio(static_cast<std::uint32_t>(c.text), static_cast<std::uint32_t>(c.bar)), 4.5);
  }
}

TEST(BarGauge, ValueInksItsPartsAndStraddlesTheBarTopInOneColour) {
  // Text rows 30..40 (past the end); the fill's top row varies.
  struct Case {
    std::uint32_t back, bar, text;
    int fillTop;
    std::uint32_t overBack, overBar;
    bool halo;
    std::uint32_t haloColor;
  };
  const Case cases[] = {
      // White text on a black window, value over the background: in the text colour.
      {0x000000, 0x800000, 0xFFFFFF, 60, 0xFFFFFF, 0xFFFFFF, false, 0},
      // Black text on a white window with a navy bar: each part its own colour.
      {0xFFFFFF, 0x800000, 0x000000, 40, 0x000000, 0xFEFEFE, false, 0},
      {0xFFFFFF, 0x800000, 0x000000, 10, 0x000000, 0xFEFEFE, false, 0},
      // Text in the key colour itself is moved off it.
      {0x000000, 0x800000, 0x000000, 60, 0x010101, 0xFFFFFF, false, 0},
      // Straddling: the larger part's colour for all; black on navy needs a halo.
      {0xFFFFFF, 0x800000, 0x000000, 37, 0x000000, 0x000000, true, 0xFEFEFE},
      {0xFFFFFF, 0x800000, 0x000000, 33, 0xFEFEFE, 0xFEFEFE, true, 0x000000},
      {0xFFFFFF, 0x800000, 0x000000, 35, 0x000000, 0x000000, true, 0xFEFEFE},  // a tie
      // White on black over a navy bar reads on both: no halo.
      {0x000000, 0x800000, 0xFFFFFF, 33, 0xFFFFFF, 0xFFFFFF, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.back << " " << c.bar << " " << c.text << std::dec << " "
                                    << c.fillTop);
    TBarGauge gauge;
    gauge.SetBackColor(static_cast<std::int32_t>(c.back));
    gauge.SetForeColor(static_cast<std::int32_t>(c.bar));
    gauge.SetTextColor(static_cast<std::int32_t>(c.text));
    const TBarGauge::TValueInk ink = gauge.ValueInk(30, 40, c.fillTop);
    EXPECT_EQ(ink.OverBack, c.overBack);
    EXPECT_EQ(ink.OverBar, c.overBar);
    EXPECT_EQ(ink.Halo, c.halo);
    if (c.halo) {
      EXPECT_EQ(ink.HaloColor, c.haloColor);
    }
  }
}

TEST(StripChart, GridLinesShowOnTheWindowColour) {
  struct Case {
    std::uint32_t back, grid;
  };
  const Case cases[] = {
      {0xFFFFFF, kGridSilver},  // the default look stays
      {0x000000, kGridSilver},
      {0xC0C0C0, kGridGrey},    // silver on silver would vanish
      {0xB0B0B0, kGridGrey},
      {0x404040, kGridSilver},
      {0x808080, kGridSilver},
      {0xC0C0C1, kGridGrey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.back);
    TStripChart chart;
    chart.SetBackColor(static_cast<std::int32_t>(c.back));
    const auto grid = static_cast<std::uint32_t>(chart.GridColor());
    EXPECT_EQ(grid, c.grid);
    EXPECT_GE(ContrastRatio(grid, c.back), kGridMinContrast);
  }
  // A grid colour equal to the key would be cut out: grey on a grey window is moved off it.
  EXPECT_EQ(GridColorOn(0xE0E0E1, 0x808080), 0x818181u);
}

TEST(StripChart, AxisLabelsOnlyWhereTheyFitWithoutTouching) {
  // 11-pixel labels, centred on their grid lines, need 12 pixels between centres. Plot
  // heights of the widget at 105 (the design), 95, 70 pixels and lower.
  struct Case {
    int plotHeight;
    std::vector<int> labels;
  };
  const Case cases[] = {
      {64, {0, 20, 40, 60, 80, 100}},  // 12.6 pixels a step
      {54, {0, 40, 100}},              // 10.6: 20 and 60 touch their lower neighbours, 80 the top
      {30, {0, 40, 100}},
      {20, {0, 100}},
      {0, {0, 100}},  // too low even for both: the ends stay
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plotHeight);
    const TRect plot{20, 30, 180, c.plotHeight};
    const std::vector<int> labels = ChartAxisLabels(plot, 11);
    EXPECT_EQ(labels, c.labels);
  }
  // Any height: a free pixel between every two labels but the ends, which always show.
  for (int height = 0; height < 200; ++height) {
    const TRect plot{0, 0, 100, height};
    const std::vector<int> labels = ChartAxisLabels(plot, 11);
    ASSERT_EQ(labels.front(), 0);
    ASSERT_EQ(labels.back(), 100);
    for (std::size_t i = 1; i + 1 < labels.size(); ++i) {
      ASSERT_GE(ChartPixelY(labels[i - 1], plot) - ChartPixelY(labels[i], plot), 12) << height;
      ASSERT_GE(ChartPixelY(labels[i], plot) - ChartPixelY(100, plot), 12) << height;
    }
  }
}

}  // namespace
