#pragma once
// GDI drawing of the strip chart (uStripChart.h) into a caller's DC, normally the
// widget's back buffer.

#include <windows.h>

#include <cstdint>

#include "ui/uStripChart.h"

// Draws `chart` within `bounds`: the vertical axis 0..100 with a label every 20 in the
// chart's text colour (with `font`, or the DC's font when null), grid lines at the
// labels, and the five series in their colours and line width. The back wall is
// transparent: nothing is painted behind the lines, so what the caller filled (the
// window colour, which is the colour key) shows through.
void PaintStripChart(HDC dc, const RECT& bounds, const TStripChart& chart, HFONT font = nullptr);

// Draws a chart into the same place of a kept frame, sample after sample, with as little
// drawing as gives the picture PaintStripChart draws: when only the lines moved on (the
// same plot, the same span of X), the kept picture is moved left by whole pixels and only
// the columns that changed (PlanChartRedraw) are drawn again, over the chart's back colour.
class TStripChartPainter {
 public:
  // Draws the chart afresh with PaintStripChart into `dc` (the caller filled `bounds`
  // with the back colour) and keeps what it drew.
  void Paint(HDC dc, const RECT& bounds, const TStripChart& chart, HFONT font);
  // Brings the chart the last Paint or Update drew into `frame` (a top-down DIB section
  // `width` pixels wide whose pixels are `bits`) up to date. False, with nothing drawn,
  // when it must be drawn afresh: nothing kept, another place or font, or another span.
  bool Update(HDC frame, std::uint32_t* bits, int width, const RECT& bounds, const TStripChart& chart, HFONT font);
  // What was drawn is unknown (the frame was drawn over or made again).
  void Forget() { kept_ = false; }

 private:
  bool kept_ = false;
  RECT bounds_{};
  HFONT font_ = nullptr;
  TChartLines drawn_, next_;
};
