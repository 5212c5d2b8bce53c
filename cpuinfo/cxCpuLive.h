#pragma once
// The live processor's seams: CPUID (cxCpuLive.cpp, the same for every build), the
// system's timers, processor count and affinity call (cxCpuLive_win.cpp,
// cxCpuLive_posix.cpp), and the process-wide load meter. Only the platform files, the
// programs and the tests include this: the library takes its seams from its caller.

#include <memory>

#include "cpuinfo/cxCpuSource.h"

namespace cx {

std::shared_ptr<ICpuRegisterSource> LiveRegisterSource();
std::shared_ptr<ICpuTimers> LiveTimers();  // on Windows they raise the measurement's priority
std::shared_ptr<ICpuSystem> LiveSystem();
// The process-wide load meter (uPerfLib.h), over whatever platform the program installed
// in it; each call holds its lock from its collection to its last fraction.
std::shared_ptr<ICpuLoad> LiveLoad();

// A context of all four. On Windows this is also library start-up: it loads the
// library's texts from the executable's resources.
CpuContextRef MakeLiveCpuContext(TCpuContext::Level2SizeFn level2Size = {});

}  // namespace cx
