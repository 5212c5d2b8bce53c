// The side windows' lifetime: created hidden after the main window, shown from its menu
// and keys without blocking it, hidden when closed, destroyed at exit.
#include "ui/SideForms_win.h"

#include <commctrl.h>

#include <memory>

#include "base/uDialogs_win.h"
#include "base/uTabPage_win.h"
#include "cpuinfo/InfoForm_win.h"
#include "ui/AboutForm_win.h"
#include "ui/SettingsForm_win.h"
#include "ui/StatisticsForm_win.h"
#include "ui/WidgetHost_win.h"
#include "ui/uMonitors_win.h"
#include "ui/uPlacement.h"

namespace {
HINSTANCE gInstance = nullptr;
HWND gOwner = nullptr;
std::unique_ptr<TForm_Settings> gSettings;
std::unique_ptr<TForm_Statistics> gStatistics;
std::unique_ptr<TForm_About> gAbout;
std::unique_ptr<TForm_Info> gInfo;
// Whether each window (in the order of Forms) has been shown and so placed.
bool gPlaced[4] = {};

TSideDialog* const* Forms() {
  static TSideDialog* forms[4];
  forms[0] = gSettings.get();
  forms[1] = gStatistics.get();
  forms[2] = gAbout.get();
  forms[3] = gInfo.get();
  return forms;
}
// An open drop-down list takes its own Esc.
bool DroppedDownCombo(HWND hwnd) {
  wchar_t cls[16] = {};
  ::GetClassNameW(hwnd, cls, 16);
  return lstrcmpiW(cls, L"ComboBox") == 0 && ::SendMessageW(hwnd, CB_GETDROPPEDSTATE, 0, 0) != 0;
}

// Shows a side window; the first time, it opens on the widget's monitor, centred unless
// that would cover the widget, beside it then. Later showings keep where the user left it.
void ShowPlaced(TSideDialog* form, int index) {
  if (!form) return;
  if (!gPlaced[index] && form->Handle()) {
    gPlaced[index] = true;
    const TScreenRect widget = WindowScreenRect(gOwner);
    const TScreenRect self = WindowScreenRect(form->Handle());
    const TScreenPoint p = SideWindowPosition(::IsWindowVisible(gOwner) ? widget : TScreenRect{}, self.Width,
                                              self.Height, WorkAreaUnder(widget));
    ::SetWindowPos(form->Handle(), nullptr, p.X, p.Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  form->Show();
}
}  // namespace

void CreateSideForms(HINSTANCE instance, IWidgetHost& host) {
  gInstance = instance;
  gOwner = host.Handle();
  InitCommonControlClasses();
  gSettings = std::make_unique<TForm_Settings>(host);
  gSettings->Create(instance);
  gStatistics = std::make_unique<TForm_Statistics>(host);
  gStatistics->Create(instance);
  gAbout = std::make_unique<TForm_About>(host);
  gAbout->Create(instance);
}

void ShowSettingsForm() {
  ShowPlaced(gSettings.get(), 0);
}
void ShowStatisticsForm() {
  ShowPlaced(gStatistics.get(), 1);
}
void ShowAboutForm() {
  ShowPlaced(gAbout.get(), 2);
}
void ShowInfoForm() {
  if (!gInstance) return;
  if (!gInfo) {
    auto info = std::make_unique<TForm_Info>();
    if (!info->Create(gInstance, gOwner)) return;
    gInfo = std::move(info);
  }
  ShowPlaced(gInfo.get(), 3);
}

bool IsSideFormMessage(MSG* msg) {
  TSideDialog* const* forms = Forms();
  for (int i = 0; i < 4; ++i) {
    TSideDialog* form = forms[i];
    if (!form || !form->Visible()) continue;
    HWND dlg = form->Handle();
    if (msg->hwnd != dlg && !::IsChild(dlg, msg->hwnd)) continue;
    // Esc closes the window whichever control has the focus (the hot-key field would
    // otherwise take it as a key).
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE && !DroppedDownCombo(msg->hwnd)) {
      form->Hide();
      return true;
    }
    if (TurnTabPageByKey(dlg, *msg)) return true;
    return ::IsDialogMessageW(dlg, msg) != FALSE;
  }
  return false;
}

void DestroySideForms() {
  gInfo.reset();
  gAbout.reset();
  gStatistics.reset();
  gSettings.reset();
}
