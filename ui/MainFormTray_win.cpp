#include "ui/MainFormTray_win.h"

#include <exception>

#include "app/app_res.h"
#include "app/uConfig.h"
#include "app/uStartup_win.h"
#include "base/uDialogs_win.h"
#include "base/uResStrings_win.h"
#include "ui/MainFormIds_win.h"
#include "ui/uDrawnIcons_win.h"
#include "ui/uTrayIcon_win.h"
#include "ui/uTrayReadout.h"
#include "ui/ui_tray_res.h"

TMainFormTray::TMainFormTray(std::function<void()> showWidget) : showWidget_(std::move(showWidget)) {}

TMainFormTray::~TMainFormTray() = default;

void TMainFormTray::Create(HWND widget, HINSTANCE instance, UINT callbackMessage) {
  widget_ = widget;
  const POINT size = SmallIconSize();
  try {
    percentageIcons_ = std::make_unique<TPercentageIconList>();
    percentageIcons_->SetFont(MenuFont());
    percentageIcons_->BuildForSize(size);
    colorBarIcons_ = std::make_unique<TColorBarIconList>();
    colorBarIcons_->BuildForSize(size);
  } catch (const std::exception& e) {
    MessageDlg(Widen(e.what()), TMsgDlgType::Error, mbOK, widget_);
  }
  trayIcon_ = std::make_unique<TTrayIcon>();
  trayIcon_->Initialize(widget_, callbackMessage, kApplicationTitle,
                        ::LoadIconW(instance, MAKEINTRESOURCEW(IDI_APP)));
}

void TMainFormTray::Free() {
  trayIcon_.reset();  // removes the icon from the notification area
  colorBarIcons_.reset();
  percentageIcons_.reset();
}

void TMainFormTray::RegisterSwitchHotKey() {
  if (hotKeyRegistered_ && ::UnregisterHotKey(widget_, kSwitchHotKeyId)) hotKeyRegistered_ = false;
  if (Config.AppModeHotkey == 0) return;
  if (::RegisterHotKey(widget_, kSwitchHotKeyId, static_cast<UINT>(Config.AppModeHotkeyModifiers),
                       static_cast<UINT>(Config.AppModeHotkey))) {
    hotKeyRegistered_ = true;
  } else {
    // Another program holds the combination: drop it silently; SaveConfig writes 0 and 0.
    Config.AppModeHotkey = 0;
    Config.AppModeHotkeyModifiers = 0;
  }
}

void TMainFormTray::SetTrayMode(bool on, bool initial) {
  WriteShared<&TConfig::AppTrayMode>(on);
  if (initial) showAtStart_ = !on;
  if (on) {
    if (trayIcon_) trayIcon_->Show();
    ::ShowWindow(widget_, SW_HIDE);
    return;
  }
  if (!initial) {
    if (!::IsWindowVisible(widget_)) showWidget_();
    ::SetForegroundWindow(widget_);
  }
  if (trayIcon_) {
    if (Config.HideTrayWhenVisible)
      trayIcon_->Hide();
    else
      trayIcon_->Show();
  }
}

void TMainFormTray::Toggle() { SetTrayMode(!Config.AppTrayMode, false); }

void TMainFormTray::OnHotKey(WPARAM id) {
  if (static_cast<int>(id) == kSwitchHotKeyId) Toggle();
}

void TMainFormTray::ShowReadout(int cpu, int memory) {
  if (!trayIcon_) return;
  bool changed = false;
  std::wstring tip = CutTrayTip(TrayTipText(cpu, memory, ResString(IDS_TRAY_TIP_CPU, L"CPU"),
                                            ResString(IDS_TRAY_TIP_MEMORY, L"Memory")));
  if (tip != trayTip_) {
    trayIcon_->SetTip(tip);
    trayTip_ = std::move(tip);
    changed = true;
  }
  const TDrawnIconList* list = Config.NumericTrayIcons
                                   ? static_cast<const TDrawnIconList*>(percentageIcons_.get())
                                   : static_cast<const TDrawnIconList*>(colorBarIcons_.get());
  if (list && list->Initialized()) {
    const int index = TrayIconIndex(list->IconCount(), cpu);
    // Each SetIcon makes a new icon handle and sends its picture with the next Update.
    if (list != trayList_ || index != trayIndex_) {
      trayIcon_->SetIcon(*list, index);
      trayList_ = list;
      trayIndex_ = index;
      changed = true;
    }
  }
  if (changed) trayIcon_->Update();
}
