#pragma once
// The statistics window: minimum, average and maximum loads, sample count, actual rate
// and running time of the monitor, refreshed once a second while it is visible.

#include <string>
#include <vector>

#include "base/WinHandles_win.h"
#include "base/SideFormsDialog_win.h"
#include "ui/WidgetHost_win.h"

class TForm_Statistics : public TSideDialog {
 public:
  explicit TForm_Statistics(IWidgetHost& host) : host_(host) {}
  // Creates the window hidden, owned by the widget.
  bool Create(HINSTANCE instance);
  void Refresh();

 protected:
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
  void OnCreate() override;
  void OnShow() override;
  void OnHide() override;

 private:
  void SpeedButton_ResetClick();
  void SetTimerEnabled(bool on);
  // The busiest process and the peak list; rows are rewritten only when they changed.
  void RefreshProcesses();

  UniqueFont titleFont_;
  UniqueIcon resetIcon_;
  bool timerOn_ = false;
  std::vector<std::wstring> peakRows_;  // each row's cells joined by tabs, as shown
  IWidgetHost& host_;
};
