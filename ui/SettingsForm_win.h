#pragma once
// The settings window: four tabs of controls, each writing its Config field and applying
// it to the running program the moment it changes. Nothing is saved before exit.

#include "base/WinHandles_win.h"
#include "base/SideFormsDialog_win.h"

class TForm_Settings : public TSideDialog {
 public:
  bool Create(HINSTANCE instance, HWND owner);
  int ActiveTab() const { return activeTab_; }

 protected:
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
  void OnCreate() override;
  void OnShow() override;
  void OnHide() override;

 private:
  void ShowTab(int tab);
  void FillControls();
  bool Checked(int id) const;
  // Sets a box without running its click handler (used for the auto-run box, whose
  // handler would write the registry again).
  void SetCheckedSilently(int id, bool value);
  void OnCommand(int id, int code);
  void OnCheckBoxClick(int id);
  void CheckBox_AutoRunClick();
  void CheckBox_DisplayEachCPUClick();
  void HotKey_FastSwitchAppModeChange();
  void SpinEdit_Change(int id);
  void ColorBox_Change(int id);
  void OnTrackBar(HWND trackBar);

  int activeTab_ = 0;
  bool silent_ = false;
  // The colour of the tab control's page area, for the controls lying on it.
  void TakePageColor();
  UniqueFont noteFont_;
  UniqueBrush pageBrush_;
  COLORREF pageColor_ = 0;
  COLORREF colorBefore_[16] = {};  // each picker's colour before a change, for "Custom..."
};
