#pragma once
// GDI drawing of the strip chart (uStripChart.h) into a caller's DC, normally the
// widget's back buffer.

#include <windows.h>

#include "ui/uStripChart.h"

// Draws `chart` within `bounds`: the vertical axis 0..100 with a label every 20 in the
// chart's text colour (with `font`, or the DC's font when null), grid lines at the
// labels, and the five series in their colours and line width. The back wall is
// transparent: nothing is painted behind the lines, so what the caller filled (the
// window colour, which is the colour key) shows through.
void PaintStripChart(HDC dc, const RECT& bounds, const TStripChart& chart, HFONT font = nullptr);
