// Tray mode and the system-wide hot key that toggles it.
#include "app/uConfig.h"
#include "ui/MainFormIds_win.h"
#include "ui/MainForm_win.h"
#include "ui/uTrayIcon_win.h"

void TForm_Main::RegisterSwitchHotKey() {
  if (hotKeyRegistered_ && ::UnregisterHotKey(hwnd_, kSwitchHotKeyId)) hotKeyRegistered_ = false;
  if (Config.AppModeHotkey == 0) return;
  if (::RegisterHotKey(hwnd_, kSwitchHotKeyId, static_cast<UINT>(Config.AppModeHotkeyModifiers),
                       static_cast<UINT>(Config.AppModeHotkey))) {
    hotKeyRegistered_ = true;
  } else {
    // Another program holds the combination: drop it silently; SaveConfig writes 0 and 0.
    Config.AppModeHotkey = 0;
    Config.AppModeHotkeyModifiers = 0;
  }
}

void TForm_Main::SetTrayMode(bool on, bool initial) {
  WriteShared<&TConfig::AppTrayMode>(on);
  if (initial) showAtStart_ = !on;
  if (on) {
    if (trayIcon_) trayIcon_->Show();
    ::ShowWindow(hwnd_, SW_HIDE);
    return;
  }
  if (!initial) {
    if (!::IsWindowVisible(hwnd_)) ShowMainWindow();
    ::SetForegroundWindow(hwnd_);
  }
  if (trayIcon_) {
    if (Config.HideTrayWhenVisible)
      trayIcon_->Hide();
    else
      trayIcon_->Show();
  }
}

void TForm_Main::OnHotKey(WPARAM id) {
  if (static_cast<int>(id) == kSwitchHotKeyId) SetTrayMode(!Config.AppTrayMode, false);
}

void TForm_Main::OnTrayNotify(LPARAM mouseMessage) {
  switch (static_cast<UINT>(mouseMessage)) {
    case WM_LBUTTONDBLCLK:
      SetTrayMode(!Config.AppTrayMode, false);
      break;
    case WM_RBUTTONUP: {
      ::SetForegroundWindow(hwnd_);
      POINT p{};
      if (!::GetCursorPos(&p)) p = {0, 0};
      PopupMenuAt(p.x, p.y);
      break;
    }
    default:
      break;
  }
}
