#pragma once
// The monitors of the desktop as the placement arithmetic wants them.

#include <windows.h>

#include <vector>

#include "base/uGeometry_win.h"
#include "ui/uPlacement.h"

// Every monitor with its rectangle, work area and DPI; never empty: where the system
// lists none, the primary screen and its work area stand for it.
std::vector<TMonitor> EnumerateMonitors();

// The work area of the monitor that holds most of `window`, or of the nearest one.
TRect WorkAreaUnder(const TRect& window);

// A window's rectangle on the desktop.
TRect WindowScreenRect(HWND window);

// Moves `window` as KeepOnMonitors says, from where it is now (the system may have moved it
// when a monitor went away), and returns where it is then.
TPoint KeepWindowOnMonitors(HWND window);
