#pragma once
// The widget's control buttons (Move, Menu, Hide, Close) as the mouse meets them: the
// flat buttons' hot and pressed states, their tool tips, the auto-hide of the buttons,
// and dragging the window by its surface or the Move handle. The buttons are drawn by the
// painter from Pressed() and Hot(); what a click does is the widget's (ClickedButton).

#include <windows.h>

#include <optional>

#include "ui/MainFormLayout.h"

class TMainFormControls {
 public:
  TMainFormControls() = default;
  TMainFormControls(const TMainFormControls&) = delete;
  TMainFormControls& operator=(const TMainFormControls&) = delete;

  // Binds the controls to the widget's window and makes the tool tips.
  void Create(HWND widget, HINSTANCE instance);
  // The boxes of the current layout; the tool tips follow them.
  void SetLayout(const TMainFormLayout& layout);

  bool Visible() const { return visible_; }
  TWidgetPart Pressed() const { return pressed_; }
  TWidgetPart Hot() const { return hot_; }
  // Shows or hides the buttons; shown with `autoHide`, they hide again after a while of
  // no mouse movement (the widget's kTimerHideControls).
  void Show(bool visible, bool autoHide);

  // A mouse button message at (x, y) over `part`. `Handled` false sends the message on
  // to DefWindowProc; `Clicked` is the button released over itself, Surface for none.
  struct TButtonOutcome {
    bool Handled;
    TWidgetPart Clicked;
  };
  TButtonOutcome OnMouseButton(UINT msg, int x, int y, TWidgetPart part);
  // A mouse move: while dragging (and not `locked`), the window's new top-left corner
  // when it moved; otherwise the hot button follows the mouse.
  std::optional<POINT> OnMouseMove(int x, int y, TWidgetPart part, bool locked);
  void OnCaptureChanged();
  void OnMouseLeave();
  // The chart's and the gauge's tip asks the widget for its text (a WM_NOTIFY from the
  // tip control); RefreshReadingsTip has a showing tip ask again.
  static bool IsReadingsTip(const NMHDR& header);
  void RefreshReadingsTip() const;

 private:
  void InvalidateButton(TWidgetPart part) const;
  void UpdateToolTipRects();

  HWND widget_ = nullptr;
  HWND toolTip_ = nullptr;  // owned by the widget's window, goes with it
  TMainFormLayout layout_{};
  bool visible_ = true;
  // Dragging.
  bool dragging_ = false;
  POINT dragOrigin_{};
  // A control button held down; acts when released over it.
  TWidgetPart pressed_ = TWidgetPart::Surface;
  TWidgetPart hot_ = TWidgetPart::Surface;
};
