#include "base/uTabPage_win.h"

#include <commctrl.h>

COLORREF TabPageColor(HWND tabs) {
  RECT r{};
  ::GetClientRect(tabs, &r);
  RECT page = r;
  ::SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
  COLORREF color = ::GetSysColor(COLOR_BTNFACE);
  if (r.right <= 0 || r.bottom <= 0) return color;
  WindowDc screen(tabs);
  if (const TMemoryCanvas canvas(screen.get(), r.right, r.bottom); canvas) {
    ::FillRect(canvas.DC(), &r, ::GetSysColorBrush(COLOR_BTNFACE));
    ::SendMessageW(tabs, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.DC()), PRF_CLIENT | PRF_ERASEBKGND);
    const COLORREF c = ::GetPixel(canvas.DC(), (page.left + page.right) / 2, (page.top + page.bottom) / 2);
    if (c != CLR_INVALID) color = c;
  }
  return color;
}
