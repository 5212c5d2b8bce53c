#pragma once
// Timers and private messages of the widget window, shared by its source files.

#include <windows.h>

inline constexpr UINT_PTR kTimerHideSplash = 1;    // Timer_HideSplash
inline constexpr UINT_PTR kTimerHideControls = 2;  // Timer_HideControls
inline constexpr UINT_PTR kTimerTrayPicture = 3;   // sends a tray picture that had to wait
inline constexpr UINT kHideSplashMs = 5000;
inline constexpr UINT kHideControlsMs = 3000;
// Id of the tray-mode hot key.
inline constexpr int kSwitchHotKeyId = 1;
// How long a tip that was shown keeps the busiest process wanted: the tray and tool tips
// stay up about that long after the pointer last moved.
inline constexpr UINT kProcessWantedMs = 5000;
