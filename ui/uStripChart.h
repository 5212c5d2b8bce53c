#pragma once
// The widget's strip chart, as a model free of the platform: five line series of
// (SampleCount, load) points, each a bounded queue of at most GraphLength points, the
// horizontal range over all of them, and the mapping of points to pixels. The GDI drawing
// is in uStripChart_win.h.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "base/uGeometry.h"

struct TChartPoint {
  double X = 0;  // the sample's SampleCount
  double Y = 0;  // a load in per cent
};

struct TChartXRange {
  double Min = 0;
  double Max = 0;
};

// What one sample gives the chart (the strip-chart half of PresentSample).
struct TChartSample {
  double X = 0;                          // SampleCount
  double CpuLoad = 0;                    // average of all processors
  std::span<const double> ProcessorLoads;  // per processor, in order
  int ProcessorCount = 1;
  bool DisplayEachCpu = false;
  bool DisplayMemory = false;
  double MemoryLoad = 0;
};

class TStripChart {
 public:
  // Series order is fixed: memory first, then the processors.
  static constexpr int kMemorySeries = 0;
  static constexpr int kFirstCpuSeries = 1;
  static constexpr int kSeriesCount = 5;
  static constexpr double kAxisMin = 0;
  static constexpr double kAxisMax = 100;
  static constexpr double kAxisStep = 20;  // a label and a grid line every 20

  // Drops the oldest points of `series` until fewer than `graphLength` remain, so that the
  // next Add keeps at most `graphLength`. A length of 0 (only a hand-edited settings file
  // holds one) is taken as 1: the chart then shows the newest point instead of failing.
  void Trim(int series, int graphLength);
  // Trim, then append (x, y). Points arrive with growing X, so they go to the end; a
  // point with a smaller X than the last is still placed after every point whose X is
  // not greater than its own, keeping the series sorted.
  void Add(int series, double x, double y, int graphLength);
  // Steps 2 to 4 of a sample: series 1..4 per processor (at most four) when each
  // processor is shown and there are more than one, else series 1 with the average;
  // series 0 with the memory load when the memory display is on.
  void AddSample(const TChartSample& sample, int graphLength);

  void Clear(int series);
  void ClearAll();

  const std::deque<TChartPoint>& Points(int series) const;
  // Smallest and largest X among the points of all series; none while all are empty.
  std::optional<TChartXRange> XRange() const;

  // Colours are 0x00BBGGRR.
  void SetColor(int series, std::int32_t color);
  std::int32_t Color(int series) const;
  // All series at once, in series order: memory first, then processors 1..4.
  void SetColors(const std::array<std::int32_t, kSeriesCount>& colors);
  void SetLineWidth(int width);  // 2 with ThickerGraph, else 1
  int LineWidth() const { return lineWidth_; }
  void SetTextColor(std::int32_t color) { textColor_ = color; }  // axis labels
  std::int32_t TextColor() const { return textColor_; }
  // The colour the chart lies on (the window colour, also the colour key); the grid
  // lines are chosen to show on it.
  void SetBackColor(std::int32_t color) { backColor_ = color; }
  std::int32_t BackColor() const { return backColor_; }
  std::int32_t GridColor() const;

 private:
  struct TSeries {
    std::deque<TChartPoint> Points;
    std::int32_t Color = 0;
  };
  TSeries& At(int series);
  const TSeries& At(int series) const;

  std::array<TSeries, kSeriesCount> series_{};
  int lineWidth_ = 1;
  std::int32_t textColor_ = 0;
  std::int32_t backColor_ = 0x00FFFFFF;
};

// Where the lines go inside a chart of `bounds`: right of the axis labels (`labelWidth`
// pixels wide with a small gap) and inset by half a label's height at the top and bottom,
// so that the labels "100" and "0" are not cut.
TRect ChartPlotArea(const TRect& bounds, int labelWidth, int labelHeight);

// Pixel of a point within the plot area: X spans the range from the left to the right
// edge (a range of one value puts its points on the left edge), counted back from the
// newest point, so that a range moved on by whole samples moves every point by the same
// whole pixels; Y maps 0..100 to the bottom..top, values outside kept at the edges.
int ChartPixelX(double x, const TChartXRange& range, const TRect& plot);
int ChartPixelY(double y, const TRect& plot);

// The pixels a line through `points` (sorted by X) passes, reduced to at most four a
// pixel column: the column's first point, its lowest and highest in the order they come,
// and its last. Drawn as one polyline, they cover the same pixels as the line through
// every point (within a column all steps are vertical and lie between the lowest and the
// highest; the steps between columns join the same ends), so the cost of drawing is flat
// in the number of points once they outnumber the columns. A series of two or more
// points gives at least two pixels, so that it stays a line (a lone point is a dot).
// One pass over the points: a line holds at most UsableGraphLength points (100).
void ChartColumnPixels(const std::deque<TChartPoint>& points, const TChartXRange& range, const TRect& plot,
                       std::vector<TPoint>& out);

// The pixels a chart's lines pass, as ChartColumnPixels gives them for each series, with
// what they were made from: kept between draws to tell what changed.
struct TChartLines {
  TRect Plot;
  std::optional<TChartXRange> Range;  // none while every series is empty
  std::array<std::vector<TPoint>, TStripChart::kSeriesCount> Pixels;
  std::array<std::size_t, TStripChart::kSeriesCount> Points{};  // each series' point count
};
void ChartLines(const TStripChart& chart, const TRect& plot, TChartLines& out);

// Pixel columns [Left, Right).
struct TChartSpan {
  int Left = 0;
  int Right = 0;
  bool operator==(const TChartSpan&) const = default;
};

// How a picture of the `drawn` lines becomes one of the `next`: drawn afresh, or moved
// left by Shift whole pixels with the columns in Spans (left to right, apart) drawn
// again. A line's ink reaches `reach` columns either side of its pixels; the chart draws
// into the columns from its plot's left edge up to `right` (exclusive). The move needs
// the same plot and the same span of X, so that every point moves by the same pixels
// (ChartPixelX); a lone point, drawn as a dot, is drawn afresh. A column is drawn again
// where a series' pixels in it differ after the move, together with the steps to the
// nearest columns with pixels on either side and the reach around them; the plot's left
// column (the axis) and the columns the move emptied are drawn again too.
struct TChartRedraw {
  bool Full = true;
  int Shift = 0;
  std::vector<TChartSpan> Spans;
};
TChartRedraw PlanChartRedraw(const TChartLines& drawn, const TChartLines& next, int reach, int right);

// The axis values (every kAxisStep) that get a label in `plot` when a label's digits are
// `labelHeight` pixels high, all at the same offset from their grid line: 0 and 100
// always, and upward from 0 each value whose digits leave at least a pixel free to those
// of the label below and to the label of 100. A chart too low for both keeps 0 and 100
// alone.
std::vector<int> ChartAxisLabels(const TRect& plot, int labelHeight);
