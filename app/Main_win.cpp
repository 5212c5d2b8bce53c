// Program entry: settings file name, instance marker, command-line actions, windows,
// message loop.
#include <windows.h>

#include "app/uDialogs_win.h"
#include "app/uStartup_win.h"
#include "ui/MainForm_win.h"
#include "ui/SideForms_win.h"

namespace {

void InitializeApplication() { InitCommonControlClasses(); }

int RunMessageLoop() {
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (Form_Main && Form_Main->PreTranslateMessage(&msg)) continue;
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
  Form_Main = TForm_Main::Create(instance);
  CreateSideForms(instance, Form_Main->Handle());
  RunMessageLoop();
  DestroySideForms();
  return 0;
}
