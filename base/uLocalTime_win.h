#pragma once
// A moment of the system clock as the user's local time: the one conversion the widget,
// the statistics window and the history file share.

#include <windows.h>

#include <chrono>

struct LocalMoment {
  SYSTEMTIME Time{};          // local, to the millisecond
  int UtcOffsetMinutes = 0;   // local time minus UTC at that moment
};

// False when the system cannot convert the moment.
bool ToLocalMoment(std::chrono::system_clock::time_point when, LocalMoment& out);
