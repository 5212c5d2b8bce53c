// Program entry: settings file name, instance marker, command-line actions, load meter,
// windows, message loop.
#include <windows.h>

#include <memory>

#include "base/uDialogs_win.h"
#include "app/uConfig.h"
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

int RunMessageLoop(TForm_Main& widget, TSideForms& sides) {
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (widget.PreTranslateMessage(&msg)) continue;
    if (sides.IsDialogMessage(&msg)) continue;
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
  // One instance per settings file: a second start shows the first and ends.
  if (!TakeSettingsFileMarker(ConfigFileName)) {
    ShowRunningInstance(ConfigFileName, 10000);
    return 0;
  }
  // The load meter, before any window. A version query that fails here fails again in
  // the start-up collection, which shows its message.
  try {
    ProcessLoadMeter().Lock()->InitLoadMeter();
  } catch (const EqvCpuUsage&) {
  }
  InitializeApplication();
  {
    // The side windows and the widget that owns their windows; the widget shows them
    // through the object, which is made first and made ready once the widget is.
    TSideForms sides(instance);
    const std::unique_ptr<TForm_Main> widget = TForm_Main::Create(instance, sides);
    sides.Create(*widget);
    RunMessageLoop(*widget, sides);
    sides.Destroy();
  }  // the widget goes after the side windows that reach it
  ProcessLoadMeter().Release();  // after every window that reads the meter
  // Everything is saved; a thread stuck in a call must not outlive the static objects.
  if (ThreadsAbandoned()) ::ExitProcess(0);
  return 0;
}
