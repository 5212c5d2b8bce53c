#pragma once
// The settings window's colour pickers: an owner-drawn drop-down list of the named
// colours, each with its swatch and name, and a last "Custom..." entry that opens the
// system's colour dialog. A stored colour without a name shows on the custom entry.

#include <windows.h>

namespace color_box {

void Fill(HWND combo);                       // once, after the dialog is created
void Select(HWND combo, COLORREF color);     // without notifying
COLORREF Selected(HWND combo);
// CBN_SELCHANGE: when the custom entry was chosen, asks for a colour (owner: the
// dialog); false when the user cancelled, the previous colour then stays selected.
bool OnSelChange(HWND combo, HWND owner, COLORREF previous);
// Items are 16 pixels high at 96 DPI, scaled to the dialog's `dpi`; the swatch and its
// gaps follow the item's height.
void Measure(MEASUREITEMSTRUCT* mis, int dpi);
// The swatch is framed in the text colour of the item (COLOR_WINDOWTEXT, selected
// COLOR_HIGHLIGHTTEXT).
void Draw(const DRAWITEMSTRUCT* dis);

}  // namespace color_box
