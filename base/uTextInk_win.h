#pragma once
// A short text drawn in black on white into a picture of its own, for measuring the ink a
// font lays down (its digits' height, whether its bold is drawn bold).

#include <windows.h>

#include <string_view>

#include "base/WinHandles_win.h"

// A `width` x `height` top-down picture with `text` in `font` at (2, 2); empty when no
// picture can be made.
TMemoryCanvas TextInk(HFONT font, std::wstring_view text, int width, int height);

// Whether the pixel at `i` (row by row) of such a picture is ink.
inline bool IsInk(const TMemoryCanvas& canvas, int i) { return (canvas.Bits()[i] & 0xFFFFFF) != 0xFFFFFF; }
