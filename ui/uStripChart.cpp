#include "ui/uStripChart.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

void TChartExtremes::Clear() {
  y_.clear();
  low_.clear();
  high_.clear();
  capacity_ = head_ = size_ = 0;
}

std::uint32_t TChartExtremes::Lower(std::uint32_t a, std::uint32_t b) const {
  if (a == kNone) return b;
  if (b == kNone) return a;
  return y_[b] < y_[a] ? b : a;
}

std::uint32_t TChartExtremes::Higher(std::uint32_t a, std::uint32_t b) const {
  if (a == kNone) return b;
  if (b == kNone) return a;
  return y_[b] > y_[a] ? b : a;
}

std::uint32_t TChartExtremes::NodeLow(std::size_t node) const {
  return node >= capacity_ ? static_cast<std::uint32_t>(node - capacity_) : low_[node];
}

std::uint32_t TChartExtremes::NodeHigh(std::size_t node) const {
  return node >= capacity_ ? static_cast<std::uint32_t>(node - capacity_) : high_[node];
}

void TChartExtremes::Update(std::size_t slot) {
  // A node holds the extremes of its slots as last written; a slot not in use yet or any
  // more spoils only nodes that a run of points in use never takes whole.
  for (std::size_t node = (capacity_ + slot) / 2; node >= 1; node /= 2) {
    low_[node] = Lower(NodeLow(2 * node), NodeLow(2 * node + 1));
    high_[node] = Higher(NodeHigh(2 * node), NodeHigh(2 * node + 1));
  }
}

void TChartExtremes::BuildTree() {
  low_.assign(capacity_, 0);
  high_.assign(capacity_, 0);
  for (std::size_t node = capacity_ - 1; node >= 1; --node) {
    low_[node] = Lower(NodeLow(2 * node), NodeLow(2 * node + 1));
    high_[node] = Higher(NodeHigh(2 * node), NodeHigh(2 * node + 1));
  }
}

void TChartExtremes::Reshape(std::size_t capacity) {
  std::vector<double> ys(capacity, 0.0);
  for (std::size_t k = 0; k < size_; ++k) ys[k] = y_[(head_ + k) & (capacity_ - 1)];
  y_ = std::move(ys);
  capacity_ = capacity;
  head_ = 0;
  BuildTree();
}

void TChartExtremes::PushBack(double y) {
  if (size_ == capacity_) Reshape(std::max(2 * capacity_, kMinCapacity));
  const std::size_t slot = (head_ + size_) & (capacity_ - 1);
  y_[slot] = y;
  ++size_;
  Update(slot);
}

void TChartExtremes::PopFront() {
  if (size_ == 0) return;
  head_ = (head_ + 1) & (capacity_ - 1);
  --size_;
  if (capacity_ > kMinCapacity && size_ < capacity_ / 4) Reshape(capacity_ / 2);
}

void TChartExtremes::Rebuild(const std::deque<TChartPoint>& points) {
  capacity_ = kMinCapacity;
  while (capacity_ < points.size()) capacity_ *= 2;
  y_.assign(capacity_, 0.0);
  for (std::size_t k = 0; k < points.size(); ++k) y_[k] = points[k].Y;
  head_ = 0;
  size_ = points.size();
  BuildTree();
}

void TChartExtremes::FindSlots(std::size_t from, std::size_t to, std::uint32_t& low,
                               std::uint32_t& high) const {
  // Bottom-up over slots [from, to): the nodes met from the left come in order, those
  // from the right in reverse, so that the earlier of equal values is kept.
  std::uint32_t lowLeft = kNone, highLeft = kNone, lowRight = kNone, highRight = kNone;
  for (std::size_t l = from + capacity_, r = to + capacity_; l < r; l /= 2, r /= 2) {
    if (l & 1) {
      lowLeft = Lower(lowLeft, NodeLow(l));
      highLeft = Higher(highLeft, NodeHigh(l));
      ++l;
    }
    if (r & 1) {
      --r;
      lowRight = Lower(NodeLow(r), lowRight);
      highRight = Higher(NodeHigh(r), highRight);
    }
  }
  low = Lower(low, Lower(lowLeft, lowRight));
  high = Higher(high, Higher(highLeft, highRight));
}

TChartExtremes::TFound TChartExtremes::Find(std::size_t first, std::size_t last) const {
  if (!(first < last && last <= size_)) throw std::out_of_range("chart extremes run");
  const std::size_t from = (head_ + first) & (capacity_ - 1);
  const std::size_t count = last - first;
  std::uint32_t low = kNone, high = kNone;
  if (from + count <= capacity_) {
    FindSlots(from, from + count, low, high);
  } else {
    // The run wraps round the ring: its part at the top comes first.
    FindSlots(from, capacity_, low, high);
    FindSlots(0, from + count - capacity_, low, high);
  }
  const auto index = [&](std::uint32_t slot) { return (slot + capacity_ - head_) & (capacity_ - 1); };
  return {index(low), index(high)};
}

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
    s.Extremes.PopFront();
  }
}

void TStripChart::Add(int series, double x, double y, int graphLength) {
  Trim(series, graphLength);
  auto& s = At(series);
  auto& points = s.Points;
  if (points.empty() || points.back().X <= x) {
    points.push_back({x, y});
    s.Extremes.PushBack(y);
    return;
  }
  auto after = std::upper_bound(points.begin(), points.end(), x,
                                [](double value, const TChartPoint& p) { return value < p.X; });
  points.insert(after, {x, y});
  s.Extremes.Rebuild(points);  // rare: a SampleCount that went back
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

void TStripChart::Clear(int series) {
  At(series).Points.clear();
  At(series).Extremes.Clear();
}

void TStripChart::ClearAll() {
  for (int series = 0; series < kSeriesCount; ++series) Clear(series);
}

const std::deque<TChartPoint>& TStripChart::Points(int series) const { return At(series).Points; }

const TChartExtremes& TStripChart::Extremes(int series) const { return At(series).Extremes; }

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

namespace {
// Pixels per unit of X: the range spans the plot's width.
double PixelsPerX(const TChartXRange& range, const TChartRect& plot) {
  return std::max(plot.Width() - 1, 0) / (range.Max - range.Min);
}
}  // namespace

int ChartPixelX(double x, const TChartXRange& range, const TChartRect& plot) {
  const double span = range.Max - range.Min;
  if (span <= 0) return plot.Left;
  // Counted back from the newest point, each X rounded on its own: when the range moves
  // on by whole samples and keeps its span, every point moves by the same whole pixels.
  const double k = PixelsPerX(range, plot);
  const long long back = std::llround(range.Max * k) - std::llround(x * k);
  const int right = plot.Left + std::max(plot.Width() - 1, 0);
  return static_cast<int>(std::clamp<long long>(right - back, plot.Left, right));
}

int ChartPixelY(double y, const TChartRect& plot) {
  const double f = std::clamp((y - TStripChart::kAxisMin) / (TStripChart::kAxisMax - TStripChart::kAxisMin), 0.0, 1.0);
  return std::max(plot.Bottom - 1, plot.Top) - static_cast<int>(std::lround(f * std::max(plot.Height() - 1, 0)));
}

void ChartColumnPixels(const std::deque<TChartPoint>& points, const TChartExtremes& extremes,
                       const TChartXRange& range, const TChartRect& plot, std::vector<TChartPixel>& out) {
  if (extremes.Size() != points.size()) throw std::invalid_argument("chart extremes out of step");
  out.clear();
  auto push = [&out](TChartPixel p) {
    if (out.empty() || !(out.back() == p)) out.push_back(p);
  };
  auto begin = points.begin();
  while (begin != points.end()) {
    const int column = ChartPixelX(begin->X, range, plot);
    // The pixel column never falls as X grows: its points end where the next one starts.
    // The search compares X with where the column's pixel rounds up to the next one, and
    // the pixels either side of that then settle the points the division left in doubt.
    const auto inColumn = [&](const TChartPoint& p) { return ChartPixelX(p.X, range, plot) <= column; };
    auto end = points.end();
    const double span = range.Max - range.Min;
    const int steps = plot.Width() - 1;
    if (span > 0 && steps > 0) {
      // The last X that rounds onto this column, as ChartPixelX counts back from the newest.
      const double k = PixelsPerX(range, plot);
      const double edge =
          (static_cast<double>(std::llround(range.Max * k)) - (plot.Left + steps - column) + 0.5) / k;
      end = std::partition_point(begin, points.end(), [edge](const TChartPoint& p) { return p.X < edge; });
      while (end != begin + 1 && !inColumn(*std::prev(end))) --end;
      while (end != points.end() && inColumn(*end)) ++end;
    } else {
      end = std::partition_point(begin, points.end(), inColumn);
    }
    // The first of equal values, so that a value met again at the column's end is
    // already drawn as the line passes it, as in the full line.
    const auto found = extremes.Find(static_cast<std::size_t>(begin - points.begin()),
                                     static_cast<std::size_t>(end - points.begin()));
    const auto low = points.begin() + static_cast<std::ptrdiff_t>(found.Low);
    const auto high = points.begin() + static_cast<std::ptrdiff_t>(found.High);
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
      // before: visit it first where the full line did. It passed it when a point before
      // the column's closing run on that pixel lies on it too. The pixel falls as Y
      // grows, so a run on the lowest pixel is one whose highest point is on it (on the
      // highest pixel, whose lowest is), which only fails more as the run grows: a
      // binary search finds its start, and the extremes before it say the rest.
      const bool endsLow = lastY == lowY;
      const auto pixelOf = [&](std::size_t index) { return ChartPixelY(points[index].Y, plot); };
      const auto onLast = [&](std::size_t from, std::size_t to) {
        const auto f = extremes.Find(from, to);
        return pixelOf(endsLow ? f.High : f.Low) == lastY;
      };
      const std::size_t first = static_cast<std::size_t>(begin - points.begin());
      std::size_t lo = first, hi = points.size() - 1;  // the run starts in [lo, hi]
      while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (onLast(mid, points.size())) hi = mid;
        else lo = mid + 1;
      }
      const auto f = lo > first ? extremes.Find(first, lo) : TChartExtremes::TFound{};
      const bool passed = lo > first && pixelOf(endsLow ? f.Low : f.High) == lastY;
      if (passed) push({column, lastY});
      push({column, lastY == lowY ? highY : lowY});
    }
    push({column, lastY});
    begin = end;
  }
  if (out.size() == 1 && points.size() > 1) out.push_back(out.front());
}

std::vector<int> ChartAxisLabels(const TChartRect& plot, int labelHeight) {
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

void ChartLines(const TStripChart& chart, const TChartRect& plot, TChartLines& out) {
  out.Plot = plot;
  out.Range = chart.XRange();
  for (int i = 0; i < TStripChart::kSeriesCount; ++i) {
    const auto& points = chart.Points(i);
    out.Points[static_cast<std::size_t>(i)] = points.size();
    auto& pixels = out.Pixels[static_cast<std::size_t>(i)];
    if (points.empty() || !out.Range)
      pixels.clear();
    else
      ChartColumnPixels(points, chart.Extremes(i), *out.Range, plot, pixels);
  }
}

namespace {

// A run of a line's pixels in one column: [Begin, End) of its pixels.
struct TColumnRun {
  int Column = 0;
  std::size_t Begin = 0;
  std::size_t End = 0;
};

void ColumnRuns(const std::vector<TChartPixel>& pixels, std::vector<TColumnRun>& runs) {
  runs.clear();
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (runs.empty() || runs.back().Column != pixels[i].X)
      runs.push_back({pixels[i].X, i, i + 1});
    else
      runs.back().End = i + 1;
  }
}

bool SamePlot(const TChartRect& a, const TChartRect& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

}  // namespace

TChartRedraw PlanChartRedraw(const TChartLines& drawn, const TChartLines& next, int reach, int right) {
  TChartRedraw plan;
  const TChartRect& plot = next.Plot;
  if (!SamePlot(drawn.Plot, plot) || !drawn.Range || !next.Range || plot.Width() < 2) return plan;
  const double span = next.Range->Max - next.Range->Min;
  if (span <= 0 || drawn.Range->Max - drawn.Range->Min != span) return plan;
  for (int i = 0; i < TStripChart::kSeriesCount; ++i)
    if (drawn.Points[static_cast<std::size_t>(i)] == 1 || next.Points[static_cast<std::size_t>(i)] == 1) return plan;
  const double k = PixelsPerX(*next.Range, plot);
  const long long shift = std::llround(next.Range->Max * k) - std::llround(drawn.Range->Max * k);
  if (shift < 0 || shift >= plot.Width()) return plan;
  const int d = static_cast<int>(shift);

  std::vector<TChartSpan> spans;
  if (d > 0) {
    spans.push_back({plot.Left, plot.Left + 1});  // the axis line
    // Emptied by the move, and the grid's end, which moved in.
    spans.push_back({std::min(plot.Right, right) - d, right});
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
