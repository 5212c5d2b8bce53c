#pragma once
// The about window: name, version, build date, the maker's contacts and the
// distribution terms. A right click on the white header copies the version line.

#include <string>

#include "base/WinHandles_win.h"
#include "base/SideFormsDialog_win.h"
#include "ui/WidgetHost_win.h"

class TForm_About : public TSideDialog {
 public:
  explicit TForm_About(IWidgetHost& host) : host_(host) {}
  // Creates the window hidden, owned by the widget.
  bool Create(HINSTANCE instance);
  // Puts "Zembra 2.1 (2016-04-28)" on the clipboard as one line of text.
  bool CopyVersionLine();

 protected:
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
  void OnCreate() override;
  void OnShow() override;

 private:
  int HeaderHeight() const;
  void PaintHeader(HDC dc);
  bool InHeader(HWND control) const;
  // The settings row: where this run reads and writes its settings (ConfigFileName).
  void ShowSettingsFile();

  UniqueFont titleFont_;
  UniqueFont boldFont_;
  UniqueIcon picture_;
  UniqueBrush whiteBrush_{::CreateSolidBrush(RGB(255, 255, 255))};
  std::wstring tipText_;  // read by the tip while the window lives
  IWidgetHost& host_;
};
