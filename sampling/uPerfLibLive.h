#pragma once
// The load meter's live source, which the platform files define (uPerfLib_win.cpp: the
// registry performance data and the system's processor information; uPerfLib_posix.cpp:
// /proc/stat). Only the platform files, the programs and the tests include this: the
// portable core takes its platform from its caller (SetLoadMeterPlatform, uPerfLib.h).

#include "sampling/uPerfLib.h"

// The system's own source. Lives for the process.
IPerfPlatform& DefaultPerfPlatform();
