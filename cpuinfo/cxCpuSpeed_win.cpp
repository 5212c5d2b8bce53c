// The measurement thread's priority on Windows.
#include <windows.h>

#include "cpuinfo/cxCpuSpeed.h"

namespace cx {

void RaiseMeasurementPriority() {
  ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
}

}  // namespace cx
