#include "sampling/uMemory_win.h"

#include <windows.h>

#include "base/uDynCalls_win.h"
#include "base/uResStrings_win.h"
#include "sampling/uPerfLib.h"
#include "sampling/uThreads.h"

MemoryStatus ReadMemoryStatus(bool physical) {
  MemoryStatus status;  // all bits set: failed
  if (ProcessLoadMeter().IsWindows2000OrLaterOrFalse()) {
    const auto memoryStatusEx = dyn::GlobalMemoryStatusEx();
    if (!memoryStatusEx) {
      ::SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
      return status;
    }
    MEMORYSTATUSEX ms{};
    ms.dwLength = sizeof ms;  // 64
    static_assert(sizeof(MEMORYSTATUSEX) == 64);
    if (memoryStatusEx(&ms)) {
      status.Total = physical ? ms.ullTotalPhys : ms.ullTotalPageFile;
      status.Available = physical ? ms.ullAvailPhys : ms.ullAvailPageFile;
    }
    return status;
  }
  MEMORYSTATUS ms{};
  ms.dwLength = sizeof ms;
  ::GlobalMemoryStatus(&ms);
  // The 32-bit fields, widened: figures above 4 GiB cannot occur here.
  status.Total = static_cast<std::uint32_t>(physical ? ms.dwTotalPhys : ms.dwTotalPageFile);
  status.Available = static_cast<std::uint32_t>(physical ? ms.dwAvailPhys : ms.dwAvailPageFile);
  return status;
}

void SampleMemory(bool physical, ResourceSample& sample) {
  ApplyMemoryStatus(ReadMemoryStatus(physical), sample);
}

std::string LocaleDecimalSeparator() {
  wchar_t buf[8] = {};
  if (::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buf, 8) <= 1) return ".";
  return Narrow(buf);
}
