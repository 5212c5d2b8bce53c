#include "ui/MainFormTray_win.h"

#include <algorithm>
#include <exception>
#include <functional>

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
  if (pictureTimerArmed_) ::KillTimer(widget_, kTimerTrayPicture);
  pictureTimerArmed_ = false;
  pacer_.Reset();
  pacedList_ = nullptr;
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
  }
  // Otherwise another program holds the combination: it stays the stored choice, without
  // a message, and works again at a start where it is free. Only the user clears it.
}

void TMainFormTray::SetTrayMode(bool on) {
  StoreSetting<&TConfig::AppTrayMode>(on);
  ApplyTrayMode(false);
}

void TMainFormTray::ApplyTrayMode(bool initial) {
  const bool on = Config.AppTrayMode;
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

void TMainFormTray::Toggle() { SetTrayMode(!Config.AppTrayMode); }

void TMainFormTray::OnHotKey(WPARAM id) {
  if (static_cast<int>(id) == kSwitchHotKeyId) Toggle();
}

const TDrawnIconList* TMainFormTray::PictureList(int picture) const {
  if (picture / kListStride == 1) return percentageIcons_.get();
  return colorBarIcons_.get();
}

void TMainFormTray::SendPicture(int picture) {
  const TDrawnIconList* list = PictureList(picture);
  if (list && list->Initialized()) trayIcon_->SetIcon(*list, picture % kListStride);
}

// The newest tip and picture to the tray icon, each only when it differs from the one
// the icon holds.
void TMainFormTray::SendReadout() {
  if (newestTip_ != trayTip_) {
    trayIcon_->SetTip(newestTip_);
    trayTip_ = newestTip_;
  }
  if (newestPicture_ >= 0) SendPicture(newestPicture_);
}

void TMainFormTray::ArmPictureTimer() {
  // Armed once per waiting picture: a timer set again at each sample would never fire
  // at fast rates.
  if (pictureTimerArmed_ || !pacer_.Waiting()) return;
  const auto wait = static_cast<UINT>(pacer_.WaitMs(::GetTickCount64()));
  pictureTimerArmed_ = ::SetTimer(widget_, kTimerTrayPicture, std::max(wait, 1u), nullptr) != 0;
}

void TMainFormTray::OnPictureTimer() {
  ::KillTimer(widget_, kTimerTrayPicture);
  pictureTimerArmed_ = false;
  if (!trayIcon_) return;
  if (pacer_.Due(::GetTickCount64())) {
    SendReadout();
    trayIcon_->Update();
  }
  ArmPictureTimer();  // still waiting: the timer fired early
}

void TMainFormTray::ShowReadout(int cpu, int memory, const std::wstring& topLine) {
  if (!trayIcon_) return;
  std::wstring text = TrayTipText(cpu, memory, ResString(IDS_TRAY_TIP_CPU, L"CPU"),
                                  ResString(IDS_TRAY_TIP_MEMORY, L"Memory"));
  if (!topLine.empty()) text += L"\r\n" + topLine;
  newestTip_ = CutTrayTip(text);
  const bool numeric = Config.NumericTrayIcons;
  const TDrawnIconList* list = numeric ? static_cast<const TDrawnIconList*>(percentageIcons_.get())
                                       : static_cast<const TDrawnIconList*>(colorBarIcons_.get());
  newestPicture_ = -1;
  if (list && list->Initialized()) {
    // Another list or a rebuilt one: the shell's picture says nothing about the new ones.
    if (list != pacedList_ || list->Generation() != pacedGeneration_) {
      pacer_.Reset();
      pacedList_ = list;
      pacedGeneration_ = list->Generation();
    }
    newestPicture_ = (numeric ? kListStride : 0) + TrayIconIndex(list->IconCount(), cpu);
  }
  // The tip and the picture go together, at most once a second, and only when one of
  // them changed: the pacer sees the pair as one readout.
  const auto readout = static_cast<int>(std::hash<std::wstring>{}(newestTip_) * 31u +
                                        static_cast<unsigned>(newestPicture_));
  if (pacer_.Offer(readout, ::GetTickCount64())) SendReadout();
  ArmPictureTimer();
  trayIcon_->Update();  // sends nothing when neither changed
}
