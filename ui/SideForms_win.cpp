// The side windows' lifetime: created hidden after the main window, shown from its menu
// and keys without blocking it, hidden when closed, destroyed at exit.
#include "ui/SideForms_win.h"

#include <commctrl.h>

#include <utility>
#include <vector>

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
constexpr std::size_t Index(TSideWindow which) { return static_cast<std::size_t>(which); }

// An open drop-down list takes its own Esc.
bool DroppedDownCombo(HWND hwnd) {
  wchar_t cls[16] = {};
  ::GetClassNameW(hwnd, cls, 16);
  return lstrcmpiW(cls, L"ComboBox") == 0 && ::SendMessageW(hwnd, CB_GETDROPPEDSTATE, 0, 0) != 0;
}
}  // namespace

TSideForms::TSideForms(HINSTANCE instance) : instance_(instance) {}

TSideForms::~TSideForms() { Destroy(); }

void TSideForms::Create(IWidgetHost& host) {
  host_ = &host;
  InitCommonControlClasses();
  auto settings = std::make_unique<TForm_Settings>(host);
  settings->Create(instance_);
  forms_[Index(TSideWindow::Settings)] = std::move(settings);
  auto statistics = std::make_unique<TForm_Statistics>(host);
  statistics->Create(instance_);
  forms_[Index(TSideWindow::Statistics)] = std::move(statistics);
  auto about = std::make_unique<TForm_About>(host);
  about->Create(instance_);
  forms_[Index(TSideWindow::About)] = std::move(about);
  // A widget closed in its start (from a prompt's loop) shows nothing more.
  for (int i = 0; i < kSideWindowCount; ++i)
    if (std::exchange(pending_[static_cast<std::size_t>(i)], false) && host.Handle())
      Show(static_cast<TSideWindow>(i));
}

TSideDialog* TSideForms::Form(TSideWindow which) const { return forms_[Index(which)].get(); }

TSideDialog* TSideForms::Made(TSideWindow which) {
  if (which == TSideWindow::Info && !Form(which)) {
    auto info = std::make_unique<TForm_Info>();
    if (info->Create(instance_, host_->Handle())) forms_[Index(which)] = std::move(info);
  }
  return Form(which);
}

// The first time, a side window opens on the widget's monitor, centred unless that would
// cover the widget, beside it then. Later showings keep where the user left it.
void TSideForms::Show(TSideWindow which) {
  if (!host_) {
    // The widget's start may take a command (a prompt's message loop runs) before the
    // side windows exist: it is carried out when they do.
    pending_[Index(which)] = true;
    return;
  }
  TSideDialog* form = Made(which);
  if (!form) return;
  if (!placed_[Index(which)] && form->Handle()) {
    placed_[Index(which)] = true;
    HWND owner = host_->Handle();
    const TRect widget = WindowScreenRect(owner);
    const TRect self = WindowScreenRect(form->Handle());
    // Clear of the widget and of the side windows already open.
    std::vector<TRect> shown{::IsWindowVisible(owner) ? widget : TRect{}};
    for (const auto& other : forms_)
      if (other && other.get() != form && other->Visible()) shown.push_back(WindowScreenRect(other->Handle()));
    const TPoint p = SideWindowPositionAmong(shown, self.Width, self.Height, WorkAreaUnder(widget));
    ::SetWindowPos(form->Handle(), nullptr, p.X, p.Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  form->Show();
}

bool TSideForms::IsDialogMessage(MSG* msg) {
  for (const auto& form : forms_) {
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

void TSideForms::Destroy() {
  // The CPU information window first, then the others in the reverse of their making.
  for (auto it = forms_.rbegin(); it != forms_.rend(); ++it) it->reset();
  host_ = nullptr;
}
