// Portable, yet it reaches into the Win32 half.
#include "sampling/uMeter_win.h"
