// The widget's mouse: dragging by the surface or the Move handle, the flat control
// buttons with their tool tips, and the auto-hide of the buttons.
#include <windows.h>
#include <commctrl.h>
#include <windowsx.h>

#include "app/uConfig.h"
#include "base/uResStrings_win.h"
#include "ui/MainFormIds_win.h"
#include "ui/MainForm_win.h"
#include "ui/ui_res.h"

namespace {

struct TToolTipEntry {
  TWidgetPart part;
  UINT textId;
  const wchar_t* fallback;
};

constexpr TToolTipEntry kToolTips[] = {
    {TWidgetPart::Move, IDS_WIDGET_HINT_MOVE, L"Move"},
    {TWidgetPart::Menu, IDS_WIDGET_HINT_MENU, L"Menu"},
    {TWidgetPart::Hide, IDS_WIDGET_HINT_HIDE, L"Hide"},
    {TWidgetPart::Close, IDS_WIDGET_HINT_CLOSE, L"Close"},
};

const TBox& BoxOf(const TMainFormLayout& l, TWidgetPart part) {
  switch (part) {
    case TWidgetPart::Move: return l.Move;
    case TWidgetPart::Menu: return l.Menu;
    case TWidgetPart::Hide: return l.Hide;
    default: return l.Close;
  }
}

bool IsButton(TWidgetPart p) {
  return p == TWidgetPart::Menu || p == TWidgetPart::Hide || p == TWidgetPart::Close;
}

}  // namespace

TWidgetPart TForm_Main::PartAt(int x, int y) const {
  return HitTestMainForm(layout_, x, y, controlsVisible_, memoryLabelVisible_, hideBarGraph_);
}

bool TForm_Main::PreTranslateMessage(MSG* msg) {
  // The application-wide mouse-move hook: any window of the program.
  if (msg->message == WM_MOUSEMOVE || msg->message == WM_NCMOUSEMOVE) ShowControls(true);
  if (hwnd_ && accelerators_ && ::GetActiveWindow() == hwnd_ &&
      (msg->hwnd == hwnd_ || ::IsChild(hwnd_, msg->hwnd)))
    return ::TranslateAcceleratorW(hwnd_, accelerators_.get(), msg) != 0;
  return false;
}

bool TForm_Main::OnMouseButton(UINT msg, LPARAM lParam) {
  const int x = GET_X_LPARAM(lParam);
  const int y = GET_Y_LPARAM(lParam);
  const TWidgetPart part = PartAt(x, y);
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (IsButton(part)) {
        pressed_ = part;
        ::SetCapture(hwnd_);
        InvalidatePart(BoxOf(layout_, part));
        return true;
      }
      [[fallthrough]];
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      // Labels, chart and gauge keep their mouse events; the surface and the handle drag.
      if (part == TWidgetPart::Surface || part == TWidgetPart::Move) {
        dragOrigin_ = {x, y};
        dragging_ = true;
        ::SetCapture(hwnd_);
      }
      return msg != WM_RBUTTONDOWN;
    case WM_LBUTTONUP: {
      const TWidgetPart pressed = pressed_;
      pressed_ = TWidgetPart::Surface;
      dragging_ = false;
      if (::GetCapture() == hwnd_) ::ReleaseCapture();
      if (IsButton(pressed)) {
        InvalidatePart(BoxOf(layout_, pressed));
        if (pressed == part) {
          if (pressed == TWidgetPart::Menu) {
            RECT w{};
            ::GetWindowRect(hwnd_, &w);
            PopupMenuAt(w.left + layout_.Menu.Width, w.top + layout_.Menu.Height);
          } else if (pressed == TWidgetPart::Hide) {
            SetTrayMode(true, false);
          } else {
            ::PostMessageW(hwnd_, WM_CLOSE, 0, 0);
          }
        }
      }
      return true;
    }
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      dragging_ = false;
      if (::GetCapture() == hwnd_) ::ReleaseCapture();
      // The right button's release goes on to DefWindowProc, which raises WM_CONTEXTMENU.
      return msg != WM_RBUTTONUP;
    default:
      return false;
  }
}

void TForm_Main::OnMouseMove(LPARAM lParam) {
  const int x = GET_X_LPARAM(lParam);
  const int y = GET_Y_LPARAM(lParam);
  if (dragging_) {
    if (!Config.LockForm) {
      RECT w{};
      ::GetWindowRect(hwnd_, &w);
      const int left = w.left + x - dragOrigin_.x;
      const int top = w.top + y - dragOrigin_.y;
      if (left != w.left || top != w.top) {
        ::SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        Config.PosX = left;
        Config.PosY = top;
      }
    }
    return;
  }
  TWidgetPart part = PartAt(x, y);
  if (!IsButton(part)) part = TWidgetPart::Surface;
  if (part != hot_) {
    if (IsButton(hot_)) InvalidatePart(BoxOf(layout_, hot_));
    hot_ = part;
    if (IsButton(hot_)) InvalidatePart(BoxOf(layout_, hot_));
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = hwnd_;
    ::TrackMouseEvent(&track);
  }
}

bool TForm_Main::OnSetCursor() {
  POINT p{};
  ::GetCursorPos(&p);
  ::ScreenToClient(hwnd_, &p);
  if (PartAt(p.x, p.y) != TWidgetPart::Move) return false;
  ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEALL));
  return true;
}

void TForm_Main::ShowControls(bool visible) {
  ::KillTimer(hwnd_, kTimerHideControls);
  if (visible && Config.AutoHideControls) ::SetTimer(hwnd_, kTimerHideControls, kHideControlsMs, nullptr);
  if (controlsVisible_ == visible) return;
  controlsVisible_ = visible;
  if (!visible) hot_ = pressed_ = TWidgetPart::Surface;
  UpdateToolTipRects();
  const TBox top{0, 0, layout_.Close.Right(), layout_.Close.Bottom()};
  InvalidatePart(top);
}

void TForm_Main::SetAutoHideControls(bool on) {
  Config.AutoHideControls = on;
  ShowControls(true);
}

void TForm_Main::CreateToolTips() {
  toolTip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_,
                               nullptr, instance_, nullptr);
  if (!toolTip_) return;
  for (const TToolTipEntry& e : kToolTips) {
    // The texts live as long as the tool: the control copies them.
    std::wstring text = ResString(e.textId, e.fallback);
    TOOLINFOW ti{};
    ti.cbSize = TTTOOLINFOW_V1_SIZE;
    ti.uFlags = TTF_SUBCLASS;
    ti.hwnd = hwnd_;
    ti.uId = static_cast<UINT_PTR>(e.part);
    ti.lpszText = text.data();
    ::SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  }
}

void TForm_Main::UpdateToolTipRects() {
  if (!toolTip_) return;
  for (const TToolTipEntry& e : kToolTips) {
    const TBox& b = BoxOf(layout_, e.part);
    TOOLINFOW ti{};
    ti.cbSize = TTTOOLINFOW_V1_SIZE;
    ti.hwnd = hwnd_;
    ti.uId = static_cast<UINT_PTR>(e.part);
    // Hidden buttons have no tip: an empty rectangle never holds the mouse.
    ti.rect = controlsVisible_ ? RECT{b.Left, b.Top, b.Right(), b.Bottom()} : RECT{0, 0, 0, 0};
    ::SendMessageW(toolTip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&ti));
  }
}
