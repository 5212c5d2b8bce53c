#include "ui/uStripChart_win.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "base/WinHandles_win.h"
#include "base/uGeometry_win.h"
#include "ui/uPresentedFrame.h"

namespace {

constexpr int kLabelGap = 3;

// `labelHeight` is the height of a label's text cell, `inkHeight` that of its digits.
// `labels` false leaves out the labels (for columns right of them).
void DrawAxis(HDC dc, const TRect& plot, const TStripChart& chart, int labelHeight, int inkHeight,
              bool labels = true) {
  UniquePen gridPen(::CreatePen(PS_SOLID, 1, static_cast<COLORREF>(chart.GridColor())));
  UniquePen axisPen(::CreatePen(PS_SOLID, 1, static_cast<COLORREF>(chart.TextColor())));
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, static_cast<COLORREF>(chart.TextColor()));
  for (double v = TStripChart::kAxisMin; v <= TStripChart::kAxisMax; v += TStripChart::kAxisStep) {
    const int y = ChartPixelY(v, plot);
    SelectScope pen(dc, gridPen.get());
    ::MoveToEx(dc, plot.Left, y, nullptr);
    ::LineTo(dc, plot.Right(), y);
  }
  // Only the labels whose digits do not touch; their cells' leading may overlap.
  for (const int v : labels ? ChartAxisLabels(plot, inkHeight) : std::vector<int>{}) {
    const int y = ChartPixelY(v, plot);
    const std::wstring label = std::to_wstring(v);
    SIZE size{};
    ::GetTextExtentPoint32W(dc, label.c_str(), static_cast<int>(label.size()), &size);
    ::TextOutW(dc, plot.Left - kLabelGap - size.cx, y - labelHeight / 2, label.c_str(),
               static_cast<int>(label.size()));
  }
  SelectScope pen(dc, axisPen.get());
  ::MoveToEx(dc, plot.Left, plot.Top, nullptr);
  ::LineTo(dc, plot.Left, plot.Bottom());
}

// The chart's geometry in `dc` with its axis font selected.
struct TChartGeometry {
  TRect Plot;
  int LabelHeight = 0;  // a label's text cell
  int InkHeight = 0;    // its digits
};
TChartGeometry Geometry(HDC dc, const RECT& bounds) {
  SIZE labelSize{};
  ::GetTextExtentPoint32W(dc, L"100", 3, &labelSize);
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  const int inkHeight = metrics.tmAscent - metrics.tmInternalLeading;  // digits have no descent
  return {ChartPlotArea(FromRECT(bounds), labelSize.cx + kLabelGap, labelSize.cy), static_cast<int>(labelSize.cy),
          inkHeight > 0 ? inkHeight : static_cast<int>(labelSize.cy)};
}

// How far a line's ink reaches beside its pixels: the pen, its outline and the round joins.
int LineReach(const TStripChart& chart) { return chart.LineWidth() + 3; }

// The series through `lines`; only the part of each line that reaches columns
// [from, to) when those are given (the DC clips there), else all of it.
void DrawSeries(HDC dc, const TStripChart& chart, const TChartLines& lines, int from = INT_MIN, int to = INT_MAX) {
  std::vector<POINT> pixels;
  const int reach = LineReach(chart);
  for (int i = 0; i < TStripChart::kSeriesCount; ++i) {
    const auto& columns = lines.Pixels[static_cast<std::size_t>(i)];
    if (columns.empty()) continue;
    // From the last pixel before the columns' reach to the first after it: the steps
    // into and out of the columns are drawn as in the whole line.
    auto first = std::partition_point(columns.begin(), columns.end(),
                                      [&](const TPoint& p) { return from != INT_MIN && p.X < from - reach; });
    auto last = std::partition_point(first, columns.end(),
                                     [&](const TPoint& p) { return to == INT_MAX || p.X < to + reach; });
    if (first != columns.begin()) --first;
    if (last != columns.end()) ++last;
    pixels.clear();
    for (auto p = first; p != last; ++p) pixels.push_back({p->X, p->Y});
    const auto color = static_cast<COLORREF>(chart.Color(i));
    if (chart.Color(i) == chart.BackColor() && chart.TextColor() != chart.BackColor()) {
      // A line of the window's colour would vanish (or be cut out by the colour key):
      // it is drawn inside an outline of the text colour, a pixel wider on each side.
      UniquePen outline(::CreatePen(PS_SOLID, chart.LineWidth() + 2, static_cast<COLORREF>(chart.TextColor())));
      SelectScope selected(dc, outline.get());
      if (pixels.size() > 1) ::Polyline(dc, pixels.data(), static_cast<int>(pixels.size()));
    }
    if (lines.Points[static_cast<std::size_t>(i)] == 1) {
      // A lone point still shows, as a dot of the line's width.
      const POINT p = pixels.front();
      UniqueBrush brush(::CreateSolidBrush(color));
      const RECT dot{p.x, p.y, p.x + chart.LineWidth(), p.y + chart.LineWidth()};
      ::FillRect(dc, &dot, brush.get());
      continue;
    }
    UniquePen pen(::CreatePen(PS_SOLID, chart.LineWidth(), color));
    SelectScope selected(dc, pen.get());
    if (pixels.size() > 1) ::Polyline(dc, pixels.data(), static_cast<int>(pixels.size()));
  }
}

// The whole chart over what the caller filled, its lines made into `lines`.
void DrawChart(HDC dc, const RECT& bounds, const TStripChart& chart, HFONT font, TChartLines& lines) {
  SaveDcScope saved(dc);
  if (font) ::SelectObject(dc, font);
  const TChartGeometry g = Geometry(dc, bounds);
  DrawAxis(dc, g.Plot, chart, g.LabelHeight, g.InkHeight);
  ChartLines(chart, g.Plot, lines);
  if (lines.Range) {
    ::IntersectClipRect(dc, g.Plot.Left, bounds.top, bounds.right, bounds.bottom);
    DrawSeries(dc, chart, lines);
  }
}

}  // namespace

void PaintStripChart(HDC dc, const RECT& bounds, const TStripChart& chart, HFONT font) {
  TChartLines lines;
  DrawChart(dc, bounds, chart, font, lines);
}

void TStripChartPainter::Paint(HDC dc, const RECT& bounds, const TStripChart& chart, HFONT font) {
  DrawChart(dc, bounds, chart, font, drawn_);
  kept_ = true;
  bounds_ = bounds;
  font_ = font;
}

bool TStripChartPainter::Update(HDC frame, std::uint32_t* bits, int width, const RECT& bounds,
                                const TStripChart& chart, HFONT font) {
  if (!kept_ || !::EqualRect(&bounds, &bounds_) || font != font_) return false;
  ChartLines(chart, drawn_.Plot, next_);
  const TChartRedraw plan = PlanChartRedraw(drawn_, next_, LineReach(chart), bounds.right);
  if (plan.Full) return false;
  std::swap(drawn_, next_);
  if (plan.Shift == 0 && plan.Spans.empty()) return true;
  const TRect& plot = drawn_.Plot;
  ::GdiFlush();  // the pixels are moved by hand
  ShiftFrameLeft(bits, width, TRect::FromEdges(plot.Left, bounds.top, bounds.right, bounds.bottom), plan.Shift);
  SaveDcScope saved(frame);
  if (font) ::SelectObject(frame, font);
  const TChartGeometry g = Geometry(frame, bounds);
  UniqueBrush back(::CreateSolidBrush(static_cast<COLORREF>(chart.BackColor())));
  for (const TChartSpan& span : plan.Spans) {
    SaveDcScope clipped(frame);
    const RECT r{span.Left, bounds.top, span.Right, bounds.bottom};
    ::IntersectClipRect(frame, r.left, r.top, r.right, r.bottom);
    ::FillRect(frame, &r, back.get());
    DrawAxis(frame, g.Plot, chart, g.LabelHeight, g.InkHeight, false);
    DrawSeries(frame, chart, drawn_, span.Left, span.Right);
  }
  return true;
}
