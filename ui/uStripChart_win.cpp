#include "ui/uStripChart_win.h"

#include <optional>
#include <string>
#include <vector>

#include "base/WinHandles_win.h"
#include "base/uGeometry_win.h"

namespace {

constexpr int kLabelGap = 3;

// `labelHeight` is the height of a label's text cell, `inkHeight` that of its digits.
void DrawAxis(HDC dc, const TRect& plot, const TStripChart& chart, int labelHeight, int inkHeight) {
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
  for (const int v : ChartAxisLabels(plot, inkHeight)) {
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

void DrawSeries(HDC dc, const TRect& plot, const TStripChart& chart, const TChartXRange& range) {
  std::vector<TPoint> columns;
  std::vector<POINT> pixels;
  for (int i = 0; i < TStripChart::kSeriesCount; ++i) {
    const auto& points = chart.Points(i);
    if (points.empty()) continue;
    // At most four pixels a column, whatever GraphLength: the same picture as every point.
    ChartColumnPixels(points, range, plot, columns);
    pixels.clear();
    pixels.reserve(columns.size());
    for (const auto& p : columns) pixels.push_back(ToPOINT(p));
    const auto color = static_cast<COLORREF>(chart.Color(i));
    if (chart.Color(i) == chart.BackColor() && chart.TextColor() != chart.BackColor()) {
      // A line of the window's colour would vanish (or be cut out by the colour key):
      // it is drawn inside an outline of the text colour, a pixel wider on each side.
      UniquePen outline(::CreatePen(PS_SOLID, chart.LineWidth() + 2, static_cast<COLORREF>(chart.TextColor())));
      SelectScope selected(dc, outline.get());
      if (pixels.size() > 1) ::Polyline(dc, pixels.data(), static_cast<int>(pixels.size()));
    }
    UniquePen pen(::CreatePen(PS_SOLID, chart.LineWidth(), color));
    SelectScope selected(dc, pen.get());
    if (points.size() == 1) {
      // A lone point still shows, as a dot of the line's width.
      const POINT p = pixels.front();
      UniqueBrush brush(::CreateSolidBrush(color));
      const RECT dot{p.x, p.y, p.x + chart.LineWidth(), p.y + chart.LineWidth()};
      ::FillRect(dc, &dot, brush.get());
      continue;
    }
    ::Polyline(dc, pixels.data(), static_cast<int>(pixels.size()));
  }
}

}  // namespace

void PaintStripChart(HDC dc, const RECT& bounds, const TStripChart& chart, HFONT font) {
  SaveDcScope saved(dc);
  if (font) ::SelectObject(dc, font);
  SIZE labelSize{};
  ::GetTextExtentPoint32W(dc, L"100", 3, &labelSize);
  const TRect plot = ChartPlotArea(FromRECT(bounds), labelSize.cx + kLabelGap, labelSize.cy);
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  const int inkHeight = metrics.tmAscent - metrics.tmInternalLeading;  // digits have no descent
  DrawAxis(dc, plot, chart, labelSize.cy, inkHeight > 0 ? inkHeight : labelSize.cy);
  if (const auto range = chart.XRange()) {
    ::IntersectClipRect(dc, plot.Left, bounds.top, bounds.right, bounds.bottom);
    DrawSeries(dc, plot, chart, *range);
  }
}
