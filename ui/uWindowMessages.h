#pragma once
// The program's own window messages (WM_USER is 0x400). Their numbers are fixed: the
// end-to-end tests and other programs post them by number.

constexpr unsigned kWmUser = 0x0400;
constexpr unsigned WM_AFTERSHOW = kWmUser + 1;    // main window, posted to itself after each show
constexpr unsigned WM_TRAYNOTIFY = kWmUser + 123; // tray icon callback
constexpr unsigned WM_CPUSPEED = kWmUser + 130;   // clock-speed thread: wParam = MHz, rounded

static_assert(WM_AFTERSHOW == 0x401u);
static_assert(WM_TRAYNOTIFY == 0x47Bu);
static_assert(WM_CPUSPEED == 0x482u);
