#pragma once
// The one notification-area icon of the program, and the listener that puts it back
// after the shell restarts.
//
// Use: Initialize once with the main window and WM_TRAYNOTIFY; Show / Hide follow the
// tray mode; each sample SetTip, SetIcon, Update. The owner answers the callback message
// (a popup menu needs SetForegroundWindow on the owner before TrackPopupMenu, or it does
// not close when the user clicks elsewhere).

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/WinHandles_win.h"
#include "base/WindowBase_win.h"

class TDrawnIconList;

// A hidden top-level window (broadcasts reach top-level windows only, not message-only
// ones) that calls OnTaskbarCreated when the registered "TaskbarCreated" message arrives.
class TTaskbarNotifier : public TWindowBase<TTaskbarNotifier> {
 public:
  explicit TTaskbarNotifier(std::function<void()> onTaskbarCreated);
  ~TTaskbarNotifier();

  UINT Message() const { return message_; }

 private:
  friend TWindowBase<TTaskbarNotifier>;
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);

  std::function<void()> onTaskbarCreated_;
  UINT message_ = 0;
};

class TTrayIcon {
 public:
  // The shell call, replaceable so tests can watch what is sent.
  using TNotifyCall = std::function<BOOL(DWORD message, NOTIFYICONDATAW* data)>;

  TTrayIcon();
  explicit TTrayIcon(TNotifyCall notify);
  ~TTrayIcon();  // Hide, then frees the icon and the notifier
  TTrayIcon(const TTrayIcon&) = delete;
  TTrayIcon& operator=(const TTrayIcon&) = delete;

  // Only the first call acts. `icon` is copied, the caller keeps its own.
  void Initialize(HWND window, UINT callbackMessage, std::wstring_view tip, HICON icon);
  void Show();    // NIM_ADD unless visible; visible afterwards whatever the shell said
  void Hide();    // NIM_DELETE if visible
  void Readd();   // if visible: delete and add again
  // NIM_MODIFY with what changed since the shell last got it: NIF_TIP for the tip,
  // NIF_ICON for the picture; Readd when the shell refuses. Nothing is sent when neither
  // changed: each modification is a round trip to the shell, and a picture makes it
  // redraw the notification area (several times the cost of a tip). A shell that lost
  // the icon by restarting says so with "TaskbarCreated".
  void Update();
  void SetTip(std::wstring_view tip);  // first 63 characters; sent at the next Update
  // Shows icon `index` of `list` (the list's own handle, which the list keeps until its
  // next Build or Clear; a new handle costs most of a millisecond under some systems);
  // sent at the next Update. The same entry of the same build as last time changes
  // nothing.
  void SetIcon(const TDrawnIconList& list, int index);

  bool Visible() const { return visible_; }
  bool Initialized() const { return initialized_; }
  const NOTIFYICONDATAW& IconData() const { return iconData_; }
  const TTaskbarNotifier* Notifier() const { return notifier_.get(); }

 private:
  BOOL Send(DWORD message);

  bool visible_ = false;
  bool initialized_ = false;
  // What IconData holds that the shell has not seen yet.
  bool tipChanged_ = true;
  bool iconChanged_ = true;
  NOTIFYICONDATAW iconData_{};
  UniqueIcon icon_;  // the first icon, from Initialize
  // Where icon_ came from, when it came from an icon list.
  const TDrawnIconList* iconList_ = nullptr;
  unsigned iconGeneration_ = 0;
  int iconIndex_ = -1;
  std::unique_ptr<TTaskbarNotifier> notifier_;
  TNotifyCall notify_;
};
