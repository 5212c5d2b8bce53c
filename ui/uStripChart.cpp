#include "ui/uStripChart.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "ui/uContrast.h"

TStripChart::TSeries& TStripChart::At(int series) {
  if (series < 0 || series >= kSeriesCount) throw std::out_of_range("chart series index");
  return series_[static_cast<std::size_t>(series)];
}

const TStripChart::TSeries& TStripChart::At(int series) const {
  if (series < 0 || series >= kSeriesCount) throw std::out_of_range("chart series index");
  return series_[static_cast<std::size_t>(series)];
}

void TStripChart::Trim(int series, int graphLength) {
  const std::size_t keep = static_cast<std::size_t>(std::max(graphLength, 1));
  auto& s = At(series);
  // Keep keep - 1, leaving room for the point about to be added.
  while (s.Points.size() >= keep) {
    s.Points.pop_front();
  }
}

void TStripChart::Add(int series, double x, double y, int graphLength) {
  Trim(series, graphLength);
  auto& s = At(series);
  auto& points = s.Points;
  if (points.empty() || points.back().X <= x) {
    points.push_back({x, y});
    return;
  }
  auto after = std::upper_bound(points.begin(), points.end(), x,
                                [](double value, const TChartPoint& p) { return value < p.X; });
  points.insert(after, {x, y});  // rare: a SampleCount that went back
}

void TStripChart::AddSample(const TChartSample& sample, int graphLength) {
  if (sample.DisplayEachCpu && sample.ProcessorCount > 1) {
    std::size_t k = 0;
    for (int i = kFirstCpuSeries; i < kSeriesCount; ++i) {
      if (k < sample.ProcessorLoads.size()) {
        Add(i, sample.X, sample.ProcessorLoads[k], graphLength);
        ++k;
      }
    }
  } else {
    Add(kFirstCpuSeries, sample.X, sample.CpuLoad, graphLength);
  }
  if (sample.DisplayMemory) Add(kMemorySeries, sample.X, sample.MemoryLoad, graphLength);
}

void TStripChart::Clear(int series) { At(series).Points.clear(); }

void TStripChart::ClearAll() {
  for (int series = 0; series < kSeriesCount; ++series) Clear(series);
}

const std::deque<TChartPoint>& TStripChart::Points(int series) const { return At(series).Points; }

std::optional<TChartXRange> TStripChart::XRange() const {
  std::optional<TChartXRange> range;
  for (const auto& s : series_) {
    if (s.Points.empty()) continue;
    // Sorted by X: the ends are the extremes.
    const double lo = s.Points.front().X;
    const double hi = s.Points.back().X;
    if (!range) {
      range = TChartXRange{lo, hi};
    } else {
      range->Min = std::min(range->Min, lo);
      range->Max = std::max(range->Max, hi);
    }
  }
  return range;
}

void TStripChart::SetColor(int series, std::int32_t color) { At(series).Color = color; }

std::int32_t TStripChart::Color(int series) const { return At(series).Color; }

void TStripChart::SetColors(const std::array<std::int32_t, kSeriesCount>& colors) {
  for (int series = 0; series < kSeriesCount; ++series) SetColor(series, colors[series]);
}

std::int32_t TStripChart::GridColor() const {
  return static_cast<std::int32_t>(GridColorOn(static_cast<std::uint32_t>(backColor_), static_cast<std::uint32_t>(backColor_)));
}

void TStripChart::SetLineWidth(int width) { lineWidth_ = std::max(width, 1); }

TRect ChartPlotArea(const TRect& bounds, int labelWidth, int labelHeight) {
  constexpr int kGap = 3;  // between the labels and the axis line
  const int halfLabel = (labelHeight + 1) / 2;
  const int left = std::min(bounds.Left + labelWidth + kGap, bounds.Right());
  const int top = bounds.Top + halfLabel;
  const int right = std::max(bounds.Right() - 2, left);  // room for a thick line at the newest point
  const int bottom = std::max(bounds.Bottom() - halfLabel, top);
  return TRect::FromEdges(left, top, right, bottom);
}

namespace {
// Pixels per unit of X: the range spans the plot's width.
double PixelsPerX(const TChartXRange& range, const TRect& plot) {
  return std::max(plot.Width - 1, 0) / (range.Max - range.Min);
}
}  // namespace

int ChartPixelX(double x, const TChartXRange& range, const TRect& plot) {
  const double span = range.Max - range.Min;
  if (span <= 0) return plot.Left;
  // Counted back from the newest point, each X rounded on its own: when the range moves
  // on by whole samples and keeps its span, every point moves by the same whole pixels.
  const double k = PixelsPerX(range, plot);
  const long long back = std::llround(range.Max * k) - std::llround(x * k);
  const int right = plot.Left + std::max(plot.Width - 1, 0);
  return static_cast<int>(std::clamp<long long>(right - back, plot.Left, right));
}

int ChartPixelY(double y, const TRect& plot) {
  const double f = std::clamp((y - TStripChart::kAxisMin) / (TStripChart::kAxisMax - TStripChart::kAxisMin), 0.0, 1.0);
  return std::max(plot.Bottom() - 1, plot.Top) - static_cast<int>(std::lround(f * std::max(plot.Height - 1, 0)));
}

void ChartColumnPixels(const std::deque<TChartPoint>& points, const TChartXRange& range, const TRect& plot,
                       std::vector<TPoint>& out) {
  out.clear();
  auto push = [&out](TPoint p) {
    if (out.empty() || !(out.back() == p)) out.push_back(p);
  };
  const auto pixelY = [&](std::size_t k) { return ChartPixelY(points[k].Y, plot); };
  const std::size_t count = points.size();
  std::size_t begin = 0;
  int nextColumn = count > 0 ? ChartPixelX(points[0].X, range, plot) : 0;
  while (begin < count) {
    const int column = nextColumn;
    // The pixel column never falls as X grows: the column's points run until the next
    // one starts. Its lowest and highest are the first of equal values, so that a value
    // met again at the column's end is already drawn as the line passes it, as in the
    // full line.
    std::size_t end = begin + 1, low = begin, high = begin;
    for (; end < count; ++end) {
      nextColumn = ChartPixelX(points[end].X, range, plot);
      if (nextColumn > column) break;
      if (points[end].Y < points[low].Y) low = end;
      if (points[end].Y > points[high].Y) high = end;
    }
    const std::size_t last = end - 1;
    const int lowY = pixelY(low);
    const int highY = pixelY(high);
    const int lastY = pixelY(last);
    push({column, pixelY(begin)});
    if (end != count || (lastY != lowY && lastY != highY)) {
      // The column's last point starts the step to the next column (or lies between the
      // extremes): every pixel from the lowest to the highest is drawn.
      const bool lowFirst = low < high;
      push({column, lowFirst ? lowY : highY});
      push({column, lowFirst ? highY : lowY});
    } else {
      // The line ends on an extreme, whose pixel a line leaves out unless it passed it
      // before: visit it first where the full line did. It passed it when a point before
      // the column's closing run on that pixel lies on it too.
      std::size_t run = last;
      while (run > begin && pixelY(run - 1) == lastY) --run;
      bool passed = false;
      for (std::size_t k = begin; k < run && !passed; ++k) passed = pixelY(k) == lastY;
      if (passed) push({column, lastY});
      push({column, lastY == lowY ? highY : lowY});
    }
    push({column, lastY});
    begin = end;
  }
  if (out.size() == 1 && count > 1) out.push_back(out.front());
}

std::vector<int> ChartAxisLabels(const TRect& plot, int labelHeight) {
  const int top = static_cast<int>(TStripChart::kAxisMax);
  std::vector<int> values{static_cast<int>(TStripChart::kAxisMin)};
  int lastY = ChartPixelY(TStripChart::kAxisMin, plot);
  const int topY = ChartPixelY(TStripChart::kAxisMax, plot);
  // Centred labels of height h leave a free pixel between them when centres are h + 1 apart.
  const int spacing = labelHeight + 1;
  for (int v = values.front() + static_cast<int>(TStripChart::kAxisStep); v < top;
       v += static_cast<int>(TStripChart::kAxisStep)) {
    const int y = ChartPixelY(v, plot);
    if (lastY - y >= spacing && y - topY >= spacing) {
      values.push_back(v);
      lastY = y;
    }
  }
  values.push_back(top);
  return values;
}

void ChartLines(const TStripChart& chart, const TRect& plot, TChartLines& out) {
  out.Plot = plot;
  out.Range = chart.XRange();
  for (int i = 0; i < TStripChart::kSeriesCount; ++i) {
    const auto& points = chart.Points(i);
    out.Points[static_cast<std::size_t>(i)] = points.size();
    auto& pixels = out.Pixels[static_cast<std::size_t>(i)];
    if (points.empty() || !out.Range)
      pixels.clear();
    else
      ChartColumnPixels(points, *out.Range, plot, pixels);
  }
}

namespace {

// A run of a line's pixels in one column: [Begin, End) of its pixels.
struct TColumnRun {
  int Column = 0;
  std::size_t Begin = 0;
  std::size_t End = 0;
};

void ColumnRuns(const std::vector<TPoint>& pixels, std::vector<TColumnRun>& runs) {
  runs.clear();
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (runs.empty() || runs.back().Column != pixels[i].X)
      runs.push_back({pixels[i].X, i, i + 1});
    else
      runs.back().End = i + 1;
  }
}

}  // namespace

TChartRedraw PlanChartRedraw(const TChartLines& drawn, const TChartLines& next, int reach, int right) {
  TChartRedraw plan;
  const TRect& plot = next.Plot;
  if (drawn.Plot != plot || !drawn.Range || !next.Range || plot.Width < 2) return plan;
  const double span = next.Range->Max - next.Range->Min;
  if (span <= 0 || drawn.Range->Max - drawn.Range->Min != span) return plan;
  for (int i = 0; i < TStripChart::kSeriesCount; ++i)
    if (drawn.Points[static_cast<std::size_t>(i)] == 1 || next.Points[static_cast<std::size_t>(i)] == 1) return plan;
  const double k = PixelsPerX(*next.Range, plot);
  const long long shift = std::llround(next.Range->Max * k) - std::llround(drawn.Range->Max * k);
  if (shift < 0 || shift >= plot.Width) return plan;
  const int d = static_cast<int>(shift);

  std::vector<TChartSpan> spans;
  if (d > 0) {
    spans.push_back({plot.Left, plot.Left + 1});  // the axis line
    // Emptied by the move, and the grid's end, which moved in.
    spans.push_back({std::min(plot.Right(), right) - d, right});
  }
  std::vector<TColumnRun> was, now;
  for (std::size_t i = 0; i < static_cast<std::size_t>(TStripChart::kSeriesCount); ++i) {
    const auto& before = drawn.Pixels[i];
    const auto& after = next.Pixels[i];
    ColumnRuns(before, was);
    ColumnRuns(after, now);
    const auto same = [&](const TColumnRun& a, const TColumnRun& b) {
      if (a.End - a.Begin != b.End - b.Begin) return false;
      for (std::size_t j = 0; j < a.End - a.Begin; ++j)
        if (before[a.Begin + j].Y != after[b.Begin + j].Y) return false;
      return true;
    };
    std::size_t ia = 0, ib = 0;
    constexpr int kNone = std::numeric_limits<int>::max();
    while (ia < was.size() || ib < now.size()) {
      const int ca = ia < was.size() ? was[ia].Column - d : kNone;
      const int cb = ib < now.size() ? now[ib].Column : kNone;
      const int c = std::min(ca, cb);
      const bool inWas = ca == c, inNow = cb == c;
      if (!(inWas && inNow && same(was[ia], now[ib]))) {
        // The steps into and out of this column change with it.
        int from = c, to = c;
        if (ia > 0) from = std::min(from, was[ia - 1].Column - d);
        if (ib > 0) from = std::min(from, now[ib - 1].Column);
        const std::size_t na = inWas ? ia + 1 : ia, nb = inNow ? ib + 1 : ib;
        if (na < was.size()) to = std::max(to, was[na].Column - d);
        if (nb < now.size()) to = std::max(to, now[nb].Column);
        spans.push_back({from - reach, to + reach + 1});
      }
      if (inWas) ++ia;
      if (inNow) ++ib;
    }
  }
  std::sort(spans.begin(), spans.end(), [](const TChartSpan& a, const TChartSpan& b) { return a.Left < b.Left; });
  plan.Full = false;
  plan.Shift = d;
  for (TChartSpan s : spans) {
    s.Left = std::max(s.Left, plot.Left);
    s.Right = std::min(s.Right, right);
    if (s.Right <= s.Left) continue;
    if (!plan.Spans.empty() && s.Left <= plan.Spans.back().Right)
      plan.Spans.back().Right = std::max(plan.Spans.back().Right, s.Right);
    else
      plan.Spans.push_back(s);
  }
  return plan;
}
