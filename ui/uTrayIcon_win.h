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

#include "app/WinHandles_win.h"

class TDrawnIconList;

// A hidden top-level window (broadcasts reach top-level windows only, not message-only
// ones) that calls OnTaskbarCreated when the registered "TaskbarCreated" message arrives.
class TTaskbarNotifier {
 public:
  explicit TTaskbarNotifier(std::function<void()> onTaskbarCreated);
  ~TTaskbarNotifier();
  TTaskbarNotifier(const TTaskbarNotifier&) = delete;
  TTaskbarNotifier& operator=(const TTaskbarNotifier&) = delete;

  HWND Window() const { return window_.get(); }
  UINT Message() const { return message_; }

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  std::function<void()> onTaskbarCreated_;
  UINT message_ = 0;
  UniqueWindow window_;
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
  void Update();  // NIM_MODIFY; Readd when the shell refuses
  void SetTip(std::wstring_view tip);  // first 63 characters; sent at the next Update
  // Takes icon `index` of `list` (freeing the previous one); sent at the next Update.
  void SetIcon(const TDrawnIconList& list, int index);

  bool Visible() const { return visible_; }
  bool Initialized() const { return initialized_; }
  const NOTIFYICONDATAW& IconData() const { return iconData_; }
  const TTaskbarNotifier* Notifier() const { return notifier_.get(); }

 private:
  BOOL Send(DWORD message);

  bool visible_ = false;
  bool initialized_ = false;
  NOTIFYICONDATAW iconData_{};
  UniqueIcon icon_;
  std::unique_ptr<TTaskbarNotifier> notifier_;
  TNotifyCall notify_;
};
