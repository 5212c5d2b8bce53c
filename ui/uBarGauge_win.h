#pragma once
// GDI drawing of the load bar (uBarGauge.h) into a caller's DC.

#include <windows.h>

#include "ui/uBarGauge.h"

// Fills `bounds` with the gauge's background colour, the bottom FillRows with its bar
// colour, and prints the value and "%" in bold in the middle: in the text colour over
// the background and in black or near-white, whichever contrasts with the bar, over it;
// a value across the bar's top in one colour, haloed `haloWidth` pixels where it needs it
// (TBarGauge::ValueInk). `boldFont` may be null: a bold font of the DC's face is made.
void PaintBarGauge(HDC dc, const RECT& bounds, const TBarGauge& gauge, HFONT boldFont = nullptr,
                   int haloWidth = 1);
