#pragma once
// Base of the modeless side windows: a dialog from a resource template whose procedure
// hands every message to the object. Closing hides the window; it lives until exit, or
// until its owner goes, which takes it along (the object then forgets it at
// WM_NCDESTROY). An exception that leaves a handler is caught at the procedure, reported
// once (base/uHandlerErrors_win.h), and the message answered with FALSE.

#include <windows.h>

#include <initializer_list>
#include <string>

#include "base/WinHandles_win.h"

class TSideDialog {
 public:
  TSideDialog() = default;
  TSideDialog(const TSideDialog&) = delete;
  TSideDialog& operator=(const TSideDialog&) = delete;
  virtual ~TSideDialog();

  // Creates the window hidden from template `templateId`.
  bool Create(HINSTANCE instance, HWND owner, int templateId);
  // The window; null before it is created and after WM_NCDESTROY.
  HWND Handle() const { return hwnd_; }
  // Shows the window (filling it through OnShow) and brings it to the front.
  void Show();
  void Hide();
  bool Visible() const { return hwnd_ && ::IsWindowVisible(hwnd_); }

 protected:
  // Return true when the message was handled; `result` (0 unless set) is then its
  // answer, which the base passes on as the dialog manager wants it (DWLP_MSGRESULT, or
  // the procedure's value for WM_CTLCOLOR* and the like). Return false to leave the
  // message to the base and the dialog manager's default.
  virtual bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result) = 0;
  virtual void OnCreate() {}
  virtual void OnShow() {}
  virtual void OnHide() {}
  HWND Item(int id) const { return ::GetDlgItem(hwnd_, id); }
  // The designed client size (pixels at 96 DPI, scaled to the window's DPI), whatever
  // the dialog font; centred on the screen.
  void SetClientSize(int width, int height);
  // A control at a designed position in client pixels at 96 DPI, scaled like the size.
  void Place(int id, int x, int y, int width, int height);
  // A design length (pixels at 96 DPI) at the window's DPI.
  int Px(int design) const;
  HINSTANCE Instance() const { return instance_; }
  // Gives the controls `ids` the bold form of the dialog's font; keep the returned font
  // while they show it.
  UniqueFont SetBoldFont(std::initializer_list<int> ids);

 private:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  INT_PTR Dispatch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  HWND hwnd_ = nullptr;
  HINSTANCE instance_ = nullptr;
};

// Text of a window as UTF-16.
std::wstring WindowTextOf(HWND hwnd);
