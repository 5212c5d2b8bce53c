// Program entry: settings file name, instance marker, command-line actions, load meter,
// windows, message loop.
#include <windows.h>

#include "base/uDialogs_win.h"
#include "app/uStartup_win.h"
#include "cpuinfo/cxCpu40.h"
#include "cpuinfo/cxCpuLive.h"
#include "sampling/uPerfLib.h"
#include "sampling/uPerfLibLive.h"
#include "sampling/uThreads_win.h"
#include "ui/MainForm_win.h"
#include "ui/SideForms_win.h"

namespace {

// The live sources of the portable core: the load meter reads this system, the CPU
// library's instance the live processor.
void InstallLiveSources() {
  SetLoadMeterPlatform(DefaultPerfPlatform());
  cx::SetCxCpuContextMaker(cx::MakeLiveCpuContext);
}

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
  InstallLiveSources();
  InitConfigFileName();
  AlreadyRunning = CheckInstanceMarker(kInstanceMarkerName);
  HandleCommandLine();
  // The load meter, before any window. A version query that fails here fails again in
  // the start-up collection, which shows its message.
  try {
    InitLoadMeter();
  } catch (const EqvCpuUsage&) {
  }
  InitializeApplication();
  Form_Main = TForm_Main::Create(instance);
  CreateSideForms(instance, *Form_Main);
  RunMessageLoop();
  DestroySideForms();
  ReleaseLoadMeter();  // after every window that reads the meter
  // Everything is saved; a thread stuck in a call must not outlive the static objects.
  if (ThreadsAbandoned()) ::ExitProcess(0);
  return 0;
}
