#include "ui/MainFormControls_win.h"

#include <commctrl.h>

#include <string>

#include "base/uGeometry_win.h"
#include "base/uResStrings_win.h"
#include "ui/MainFormIds_win.h"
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
    // The readings' tip: its text comes from the widget when it shows (TTN_GETDISPINFO).
    {TWidgetPart::Chart, 0, nullptr},
    {TWidgetPart::Gauge, 0, nullptr},
};

const TRect& BoxOf(const TMainFormLayout& l, TWidgetPart part) {
  switch (part) {
    case TWidgetPart::Move: return l.Move;
    case TWidgetPart::Menu: return l.Menu;
    case TWidgetPart::Hide: return l.Hide;
    case TWidgetPart::Chart: return l.Chart;
    case TWidgetPart::Gauge: return l.Gauge;
    default: return l.Close;
  }
}

bool IsButton(TWidgetPart p) {
  return p == TWidgetPart::Menu || p == TWidgetPart::Hide || p == TWidgetPart::Close;
}

}  // namespace

void TMainFormControls::InvalidateButton(TWidgetPart part) const {
  const RECT r = ToRECT(BoxOf(layout_, part));
  ::InvalidateRect(widget_, &r, FALSE);
}

TMainFormControls::TButtonOutcome TMainFormControls::OnMouseButton(UINT msg, int x, int y, TWidgetPart part) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (IsButton(part)) {
        pressed_ = part;
        ::SetCapture(widget_);
        InvalidateButton(part);
        return {true, TWidgetPart::Surface};
      }
      [[fallthrough]];
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      // Labels, chart and gauge keep their mouse events; the surface and the handle drag.
      if (part == TWidgetPart::Surface || part == TWidgetPart::Move) {
        dragOrigin_ = {x, y};
        dragging_ = true;
        ::SetCapture(widget_);
      }
      return {msg != WM_RBUTTONDOWN, TWidgetPart::Surface};
    case WM_LBUTTONUP: {
      const TWidgetPart pressed = pressed_;
      pressed_ = TWidgetPart::Surface;
      dragging_ = false;
      if (::GetCapture() == widget_) ::ReleaseCapture();
      if (!IsButton(pressed)) return {true, TWidgetPart::Surface};
      InvalidateButton(pressed);
      return {true, pressed == part ? pressed : TWidgetPart::Surface};
    }
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      dragging_ = false;
      if (::GetCapture() == widget_) ::ReleaseCapture();
      // The right button's release goes on to DefWindowProc, which raises WM_CONTEXTMENU.
      return {msg != WM_RBUTTONUP, TWidgetPart::Surface};
    default:
      return {false, TWidgetPart::Surface};
  }
}

std::optional<POINT> TMainFormControls::OnMouseMove(int x, int y, TWidgetPart part, bool locked) {
  if (dragging_) {
    if (locked) return std::nullopt;
    RECT w{};
    ::GetWindowRect(widget_, &w);
    const int left = w.left + x - dragOrigin_.x;
    const int top = w.top + y - dragOrigin_.y;
    if (left == w.left && top == w.top) return std::nullopt;
    ::SetWindowPos(widget_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return POINT{left, top};
  }
  if (!IsButton(part)) part = TWidgetPart::Surface;
  if (part != hot_) {
    if (IsButton(hot_)) InvalidateButton(hot_);
    hot_ = part;
    if (IsButton(hot_)) InvalidateButton(hot_);
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = widget_;
    ::TrackMouseEvent(&track);
  }
  return std::nullopt;
}

void TMainFormControls::OnCaptureChanged() {
  dragging_ = false;
  if (pressed_ != TWidgetPart::Surface) {
    pressed_ = TWidgetPart::Surface;
    ::InvalidateRect(widget_, nullptr, FALSE);
  }
}

void TMainFormControls::OnMouseLeave() {
  if (hot_ != TWidgetPart::Surface) {
    hot_ = TWidgetPart::Surface;
    ::InvalidateRect(widget_, nullptr, FALSE);
  }
}

void TMainFormControls::Show(bool visible, bool autoHide) {
  ::KillTimer(widget_, kTimerHideControls);
  if (visible && autoHide) ::SetTimer(widget_, kTimerHideControls, kHideControlsMs, nullptr);
  if (visible_ == visible) return;
  visible_ = visible;
  if (!visible) hot_ = pressed_ = TWidgetPart::Surface;
  UpdateToolTipRects();
  const RECT top{0, 0, layout_.Close.Right(), layout_.Close.Bottom()};
  ::InvalidateRect(widget_, &top, FALSE);
}

void TMainFormControls::SetLayout(const TMainFormLayout& layout) {
  layout_ = layout;
  UpdateToolTipRects();
}

void TMainFormControls::Create(HWND widget, HINSTANCE instance) {
  widget_ = widget;
  toolTip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, widget_,
                               nullptr, instance, nullptr);
  if (!toolTip_) return;
  for (const TToolTipEntry& e : kToolTips) {
    // The texts live as long as the tool: the control copies them.
    std::wstring text = e.fallback ? ResString(e.textId, e.fallback) : std::wstring();
    TOOLINFOW ti{};
    ti.cbSize = TTTOOLINFOW_V1_SIZE;
    ti.uFlags = TTF_SUBCLASS;
    ti.hwnd = widget_;
    ti.uId = static_cast<UINT_PTR>(e.part);
    ti.lpszText = e.fallback ? text.data() : LPSTR_TEXTCALLBACKW;
    ::SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  }
  // The readings' tip has two lines.
  ::SendMessageW(toolTip_, TTM_SETMAXTIPWIDTH, 0, 600);
}

bool TMainFormControls::IsReadingsTip(const NMHDR& header) {
  return header.idFrom == static_cast<UINT_PTR>(TWidgetPart::Chart) ||
         header.idFrom == static_cast<UINT_PTR>(TWidgetPart::Gauge);
}

void TMainFormControls::RefreshReadingsTip() const {
  if (toolTip_ && ::IsWindowVisible(toolTip_)) ::SendMessageW(toolTip_, TTM_UPDATE, 0, 0);
}

void TMainFormControls::UpdateToolTipRects() {
  if (!toolTip_) return;
  for (const TToolTipEntry& e : kToolTips) {
    TOOLINFOW ti{};
    ti.cbSize = TTTOOLINFOW_V1_SIZE;
    ti.hwnd = widget_;
    ti.uId = static_cast<UINT_PTR>(e.part);
    // Hidden buttons have no tip: an empty rectangle never holds the mouse.
    // The readings' tip stays while the buttons hide.
    const bool button = e.part != TWidgetPart::Chart && e.part != TWidgetPart::Gauge;
    ti.rect = visible_ || !button ? ToRECT(BoxOf(layout_, e.part)) : RECT{0, 0, 0, 0};
    ::SendMessageW(toolTip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&ti));
  }
}
