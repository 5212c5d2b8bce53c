// Program entry: settings file name, instance marker, command-line actions, windows,
// message loop.
#include <windows.h>
#include <commctrl.h>

#include "app/uStartup_win.h"
#include "cpuinfo/cxCpu40.h"
#include "cpuinfo/cxCpuLive.h"
#include "sampling/uPerfLibLive.h"
#include "ui/MainForm_win.h"
#include "ui/SideForms_win.h"

namespace {

// The live sources of the portable core: the load meter reads this system, the CPU
// library's instance the live processor.
void InstallLiveSources() {
  SetLoadMeterPlatform(DefaultPerfPlatform());
  cx::SetCxCpuContextMaker(cx::MakeLiveCpuContext);
}

void InitializeApplication() {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_TAB_CLASSES |
                                           ICC_USEREX_CLASSES | ICC_HOTKEY_CLASS | ICC_BAR_CLASSES};
  ::InitCommonControlsEx(&icc);
}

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
  InstallLiveSources();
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
