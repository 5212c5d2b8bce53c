#include "ui/uStripChart.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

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
  auto& points = At(series).Points;
  // Keep keep - 1, leaving room for the point about to be added.
  while (points.size() >= keep) points.pop_front();
}

void TStripChart::Add(int series, double x, double y, int graphLength) {
  Trim(series, graphLength);
  auto& points = At(series).Points;
  if (points.empty() || points.back().X <= x) {
    points.push_back({x, y});
    return;
  }
  auto after = std::upper_bound(points.begin(), points.end(), x,
                                [](double value, const TChartPoint& p) { return value < p.X; });
  points.insert(after, {x, y});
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
  for (auto& s : series_) s.Points.clear();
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

void TStripChart::SetLineWidth(int width) { lineWidth_ = std::max(width, 1); }

TChartRect ChartPlotArea(const TChartRect& bounds, int labelWidth, int labelHeight) {
  constexpr int kGap = 3;  // between the labels and the axis line
  const int halfLabel = (labelHeight + 1) / 2;
  TChartRect plot;
  plot.Left = std::min(bounds.Left + labelWidth + kGap, bounds.Right);
  plot.Top = bounds.Top + halfLabel;
  plot.Right = bounds.Right - 2;  // room for a thick line at the newest point
  plot.Bottom = bounds.Bottom - halfLabel;
  if (plot.Right < plot.Left) plot.Right = plot.Left;
  if (plot.Bottom < plot.Top) plot.Bottom = plot.Top;
  return plot;
}

int ChartPixelX(double x, const TChartXRange& range, const TChartRect& plot) {
  const double span = range.Max - range.Min;
  if (span <= 0) return plot.Left;
  const double f = std::clamp((x - range.Min) / span, 0.0, 1.0);
  return plot.Left + static_cast<int>(std::lround(f * std::max(plot.Width() - 1, 0)));
}

int ChartPixelY(double y, const TChartRect& plot) {
  const double f = std::clamp((y - TStripChart::kAxisMin) / (TStripChart::kAxisMax - TStripChart::kAxisMin), 0.0, 1.0);
  return std::max(plot.Bottom - 1, plot.Top) - static_cast<int>(std::lround(f * std::max(plot.Height() - 1, 0)));
}

void ChartColumnPixels(const std::deque<TChartPoint>& points, const TChartXRange& range,
                       const TChartRect& plot, std::vector<TChartPixel>& out) {
  out.clear();
  auto push = [&out](TChartPixel p) {
    if (out.empty() || !(out.back() == p)) out.push_back(p);
  };
  auto begin = points.begin();
  while (begin != points.end()) {
    const int column = ChartPixelX(begin->X, range, plot);
    // The pixel column never falls as X grows: its points end where the next one starts.
    const auto end = std::partition_point(
        begin, points.end(), [&](const TChartPoint& p) { return ChartPixelX(p.X, range, plot) <= column; });
    auto low = begin;
    auto high = begin;
    for (auto it = begin; it != end; ++it) {
      // The first of equal values, so that a value met again at the column's end is
      // already drawn as the line passes it, as in the full line.
      if (it->Y < low->Y) low = it;
      if (it->Y > high->Y) high = it;
    }
    const auto last = std::prev(end);
    const int firstY = ChartPixelY(begin->Y, plot);
    const int lowY = ChartPixelY(low->Y, plot);
    const int highY = ChartPixelY(high->Y, plot);
    const int lastY = ChartPixelY(last->Y, plot);
    push({column, firstY});
    if (end != points.end() || (lastY != lowY && lastY != highY)) {
      // The column's last point starts the step to the next column (or lies between the
      // extremes): every pixel from the lowest to the highest is drawn.
      const bool lowFirst = low < high;
      push({column, lowFirst ? lowY : highY});
      push({column, lowFirst ? highY : lowY});
    } else {
      // The line ends on an extreme, whose pixel a line leaves out unless it passed it
      // before: visit it first where the full line did.
      bool passed = false;
      for (auto it = begin; it != last && !passed; ++it)
        passed = ChartPixelY(it->Y, plot) == lastY && ChartPixelY(std::next(it)->Y, plot) != lastY;
      if (passed) push({column, lastY});
      push({column, lastY == lowY ? highY : lowY});
    }
    push({column, lastY});
    begin = end;
  }
  if (out.size() == 1 && points.size() > 1) out.push_back(out.front());
}
