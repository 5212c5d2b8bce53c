#pragma once
// GDI drawing of the load bar (uBarGauge.h) into a caller's DC.

#include <windows.h>

#include "ui/uBarGauge.h"

// Fills `bounds` with the gauge's background colour, the bottom FillRows with its bar
// colour, and prints the value and "%" in bold in the middle: in the text colour over
// the background and in (nearly) the background colour over the bar, so it reads on both.
// `boldFont` may be null: a bold font of the DC's face is made for the call.
void PaintBarGauge(HDC dc, const RECT& bounds, const TBarGauge& gauge, HFONT boldFont = nullptr);
