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

namespace {
HWND TabControlOf(HWND dialog) {
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    wchar_t cls[32] = {};
    ::GetClassNameW(child, cls, 32);
    if (lstrcmpiW(cls, WC_TABCONTROLW) == 0) return child;
  }
  return nullptr;
}

LRESULT NotifyTab(HWND dialog, HWND tabs, UINT code) {
  NMHDR hdr{tabs, static_cast<UINT_PTR>(::GetDlgCtrlID(tabs)), code};
  return ::SendMessageW(dialog, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
}
}  // namespace

bool TurnTabPageByKey(HWND dialog, const MSG& msg) {
  if (msg.message != WM_KEYDOWN || !(::GetKeyState(VK_CONTROL) & 0x8000) || (::GetKeyState(VK_MENU) & 0x8000))
    return false;
  int step = 0;
  if (msg.wParam == VK_TAB) step = (::GetKeyState(VK_SHIFT) & 0x8000) ? -1 : 1;
  if (msg.wParam == VK_NEXT) step = 1;
  if (msg.wParam == VK_PRIOR) step = -1;
  if (step == 0) return false;
  HWND tabs = TabControlOf(dialog);
  if (!tabs) return false;
  const auto count = static_cast<int>(::SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
  if (count < 2) return true;
  const auto current = static_cast<int>(::SendMessageW(tabs, TCM_GETCURSEL, 0, 0));
  if (NotifyTab(dialog, tabs, TCN_SELCHANGING)) return true;  // the dialog keeps its page
  ::SendMessageW(tabs, TCM_SETCURSEL, static_cast<WPARAM>((current + step + count) % count), 0);
  NotifyTab(dialog, tabs, TCN_SELCHANGE);
  HWND focus = ::GetFocus();
  if (!focus || !::IsWindowVisible(focus)) ::SetFocus(tabs);
  return true;
}
