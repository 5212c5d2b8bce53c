// The side windows' lifetime: created hidden after the main window, shown from its menu
// and keys without blocking it, hidden when closed, destroyed at exit.
#include "ui/SideForms_win.h"

#include <commctrl.h>

#include <memory>

#include "base/uDialogs_win.h"
#include "cpuinfo/InfoForm_win.h"
#include "ui/AboutForm_win.h"
#include "ui/SettingsForm_win.h"
#include "ui/StatisticsForm_win.h"
#include "ui/WidgetHost_win.h"

namespace {
HINSTANCE gInstance = nullptr;
HWND gOwner = nullptr;
std::unique_ptr<TForm_Settings> gSettings;
std::unique_ptr<TForm_Statistics> gStatistics;
std::unique_ptr<TForm_About> gAbout;
std::unique_ptr<TForm_Info> gInfo;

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
  if (gSettings) gSettings->Show();
}
void ShowStatisticsForm() {
  if (gStatistics) gStatistics->Show();
}
void ShowAboutForm() {
  if (gAbout) gAbout->Show();
}
void ShowInfoForm() {
  if (!gInstance) return;
  if (!gInfo) {
    auto info = std::make_unique<TForm_Info>();
    if (!info->Create(gInstance, gOwner)) return;
    gInfo = std::move(info);
  }
  gInfo->Show();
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
