#include "ui/uTrayReadout_win.h"

#include "base/uResStrings_win.h"
#include "ui/uTrayReadout.h"
#include "ui/ui_tray_res.h"

std::wstring LocalTrayTipText(int cpu, int memory) {
  return TrayTipText(cpu, memory, ResString(IDS_TRAY_TIP_CPU, L"CPU"), ResString(IDS_TRAY_TIP_MEMORY, L"Memory"));
}
