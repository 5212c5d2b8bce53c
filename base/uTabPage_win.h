#pragma once
// The page area of a tab control, for the labels and boxes that lie on it as siblings:
// its colour depends on the visual style (white under most themes, the face colour in
// the classic look and in high contrast).

#include <windows.h>

#include "base/WinHandles_win.h"

// Paints the tab control into a bitmap and reads the middle of its page area; the face
// colour when that cannot be done.
COLORREF TabPageColor(HWND tabs);

// A page colour and its brush, for WM_CTLCOLORSTATIC of the controls on the page.
class TTabPageBrush {
 public:
  void Take(HWND tabs) {
    color_ = TabPageColor(tabs);
    brush_.reset(::CreateSolidBrush(color_));
  }
  COLORREF Color() const { return color_; }
  HBRUSH Brush() const { return brush_.get(); }
  // The answer to WM_CTLCOLORSTATIC: the page's colour behind the text.
  INT_PTR Paint(HDC dc) const {
    ::SetBkColor(dc, color_);
    return reinterpret_cast<INT_PTR>(brush_.get());
  }

 private:
  UniqueBrush brush_;
  COLORREF color_ = 0;
};

// The keys that turn the pages of a dialog's tab control whichever control has the focus:
// Ctrl+Tab and Ctrl+PageDown the next page, Ctrl+Shift+Tab and Ctrl+PageUp the one before,
// round the ends. The dialog hears TCN_SELCHANGING and TCN_SELCHANGE as from a click; a
// focus left on a control of the page that went is given to the tab control. True when
// `msg` was such a key for `dialog`'s tab control.
bool TurnTabPageByKey(HWND dialog, const MSG& msg);
