#pragma once
// The rules of the tray readout that accompanies every sample: the tip text and which
// pre-drawn icon shows the load. Free of the platform; the widget's ShowTrayReadout
// applies them to the tray icon.

#include <cstddef>
#include <string>
#include <string_view>

// The tray's tip holds at most this many characters (a terminating zero follows).
inline constexpr std::size_t kTrayTipMaxLength = 63;

// "CPU: 37%" and, when memory is 0 or more, a second line "Memory: 62%" after "\r\n".
// The labels are resource strings on Windows; the defaults are the English texts.
std::wstring TrayTipText(int cpu, int memory, std::wstring_view cpuLabel = L"CPU",
                         std::wstring_view memoryLabel = L"Memory");

// The first 63 characters of a tip.
std::wstring CutTrayTip(std::wstring_view tip);

// Index of the icon for a load of `cpu` per cent in a list of `iconCount` icons:
// (iconCount - 1) x (cpu x 0.01) rounded to nearest, halves to the even neighbour, kept
// within 0..iconCount - 1. 101 icons: 50 gives 50; 12 icons: 50 gives 6, 25 gives 3.
int TrayIconIndex(int iconCount, int cpu);
