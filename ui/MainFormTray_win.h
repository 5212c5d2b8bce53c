#pragma once
// The widget's tray mode: the notification-area icon with its two icon lists and the
// readout it shows, the switch between the widget and the icon, and the system-wide hot
// key that toggles it. Tray mode is the setting AppTrayMode; every change goes through
// SetTrayMode.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

class TTrayIcon;
class TPercentageIconList;
class TColorBarIconList;
class TDrawnIconList;

class TMainFormTray {
 public:
  // `showWidget` shows the widget's window where it belongs (leaving tray mode).
  explicit TMainFormTray(std::function<void()> showWidget);
  ~TMainFormTray();
  TMainFormTray(const TMainFormTray&) = delete;
  TMainFormTray& operator=(const TMainFormTray&) = delete;

  // The icon lists and the tray icon (not shown yet), calling back `widget` with
  // `callbackMessage`. A list that cannot be drawn is reported in a message box.
  void Create(HWND widget, HINSTANCE instance, UINT callbackMessage);
  // Removes the icon from the notification area and frees the lists.
  void Free();

  // Stores AppTrayMode; `initial` is the start's call, which decides ShowAtStart.
  void SetTrayMode(bool on, bool initial);
  void Toggle();
  bool ShowAtStart() const { return showAtStart_; }

  // Unregisters and registers the tray-mode hot key from Config; a combination another
  // program holds clears AppModeHotkey and AppModeHotkeyModifiers silently.
  void RegisterSwitchHotKey();
  bool HotKeyRegistered() const { return hotKeyRegistered_; }
  void OnHotKey(WPARAM id);

  // The load (and memory load, -1 for none) as the tray's picture and tip; only what
  // changed reaches the shell.
  void ShowReadout(int cpu, int memory);

 private:
  std::function<void()> showWidget_;
  HWND widget_ = nullptr;
  bool hotKeyRegistered_ = false;
  bool showAtStart_ = true;

  // The tray picture and tip last handed to the tray icon: a sample that changes neither
  // costs the shell nothing.
  const TDrawnIconList* trayList_ = nullptr;
  int trayIndex_ = -1;
  std::wstring trayTip_;

  std::unique_ptr<TPercentageIconList> percentageIcons_;
  std::unique_ptr<TColorBarIconList> colorBarIcons_;
  std::unique_ptr<TTrayIcon> trayIcon_;
};
