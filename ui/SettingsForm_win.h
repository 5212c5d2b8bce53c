#pragma once
// The settings window: four tabs of controls, each storing its Config field and having
// the running program apply it the moment it changes (IWidgetHost::Apply). Nothing is saved before exit. The
// check boxes, colour boxes and track bars are rows of tables in SettingsForm_win.cpp.

#include <string>

#include "base/WinHandles_win.h"
#include "base/SideFormsDialog_win.h"
#include "ui/WidgetHost_win.h"

class TForm_Settings : public TSideDialog {
 public:
  static constexpr int kColorBoxCount = 8;
  explicit TForm_Settings(IWidgetHost& host) : host_(host) {}
  // Creates the window hidden, owned by the widget.
  bool Create(HINSTANCE instance);
  int ActiveTab() const { return activeTab_; }

 protected:
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
  void OnCreate() override;
  void OnShow() override;
  void OnHide() override;

 private:
  void ShowTab(int tab);
  void LayOutPagesInDesignPixels();
  void FillControls();
  void FillPeakThreshold();
  void FillLoadMeasure();
  bool Checked(int id) const;
  // Sets a box without running its click handler (used for the auto-run box, whose
  // handler would write the registry again).
  void SetCheckedSilently(int id, bool value);
  void OnCommand(int id, int code);
  void CheckBox_AutoRunClick();
  void HotKey_FastSwitchAppModeChange();
  void SpinEdit_Change(int id);
  void SpinEdit_Leave(int id);
  void ColorBox_Change(int id);
  void OnTrackBar(HWND trackBar);

  IWidgetHost& host_;
  int activeTab_ = 0;
  bool silent_ = false;
  std::wstring hotKeyLabel_;  // the hot-key field's label as the template has it
  // The colour of the tab control's page area, for the controls lying on it.
  void TakePageColor();
  UniqueBrush pageBrush_;
  COLORREF pageColor_ = 0;
  COLORREF colorBefore_[kColorBoxCount] = {};  // each picker's colour before a change, for "Custom..."
};
