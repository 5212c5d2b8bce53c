// Program entry: settings file name, instance marker, command-line actions, windows,
// message loop.
#include <windows.h>
#include <commctrl.h>

#include <memory>

#include "app/uStartup_win.h"
#include "sampling/uThreads_win.h"
#include "ui/MainForm_win.h"
#include "ui/SideForms_win.h"

namespace {

void InitializeApplication() {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_TAB_CLASSES |
                                           ICC_USEREX_CLASSES | ICC_HOTKEY_CLASS | ICC_BAR_CLASSES};
  ::InitCommonControlsEx(&icc);
}

int RunMessageLoop(TForm_Main& widget) {
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (widget.PreTranslateMessage(&msg)) continue;
    if (IsSideFormMessage(&msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  InitConfigFileName();
  AlreadyRunning = CheckInstanceMarker(kInstanceMarkerName);
  HandleCommandLine();
  InitializeApplication();
  {
    const std::unique_ptr<TForm_Main> widget = TForm_Main::Create(instance);
    CreateSideForms(instance, *widget);
    RunMessageLoop(*widget);
    DestroySideForms();
  }  // the widget goes after the side windows that reach it
  // Everything is saved; a thread stuck in a call must not outlive the static objects.
  if (ThreadsAbandoned()) ::ExitProcess(0);
  return 0;
}
