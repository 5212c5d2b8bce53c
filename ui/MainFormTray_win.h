#pragma once
// The widget's tray mode: the notification-area icon with its two icon lists and the
// readout it shows, the switch between the widget and the icon, and the system-wide hot
// key that toggles it. Tray mode is the setting AppTrayMode: the tray's own switches store
// it through SetTrayMode, the settings window stores it itself; ApplyTrayMode then shows
// what Config holds.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "ui/uTrayPacer.h"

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

  // Shows the widget or the icon as AppTrayMode and HideTrayWhenVisible say; `initial` is
  // the start's call, which decides ShowAtStart.
  void ApplyTrayMode(bool initial);
  // Stores AppTrayMode, then applies it.
  void SetTrayMode(bool on);
  void Toggle();
  bool ShowAtStart() const { return showAtStart_; }

  // Unregisters and registers the tray-mode hot key from Config; a combination another
  // program holds is left unregistered (HotKeyRegistered false) and stays in Config.
  void RegisterSwitchHotKey();
  bool HotKeyRegistered() const { return hotKeyRegistered_; }
  void OnHotKey(WPARAM id);

  // The load (and memory load, -1 for none) as the tray's picture and tip; only what
  // changed reaches the shell, tip and picture together and at most once a second (a
  // readout that has to wait goes with a later sample or with kTimerTrayPicture).
  // `topLine`: the busiest process ("Top: name 23 %"), a third line of the tip; empty for none.
  void ShowReadout(int cpu, int memory, const std::wstring& topLine = {});
  // kTimerTrayPicture: sends the waiting picture.
  void OnPictureTimer();

 private:
  std::function<void()> showWidget_;
  HWND widget_ = nullptr;
  bool hotKeyRegistered_ = false;
  bool showAtStart_ = true;

  const TDrawnIconList* PictureList(int picture) const;
  void SendPicture(int picture);
  void SendReadout();
  void ArmPictureTimer();

  // The tray tip last handed to the tray icon, and the pacing of its picture (a picture
  // is the icon list's number times kListStride plus the icon's index).
  static constexpr int kListStride = 0x10000;
  std::wstring trayTip_;
  std::wstring newestTip_;  // of the last sample, sent when the pacer lets it
  int newestPicture_ = -1;  // of the last sample; -1 for none
  TTrayPicturePacer pacer_;
  const TDrawnIconList* pacedList_ = nullptr;  // the list the pacer's pictures are of
  unsigned pacedGeneration_ = 0;
  bool pictureTimerArmed_ = false;

  std::unique_ptr<TPercentageIconList> percentageIcons_;
  std::unique_ptr<TColorBarIconList> colorBarIcons_;
  std::unique_ptr<TTrayIcon> trayIcon_;
};
