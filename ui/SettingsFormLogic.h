#pragma once
// What the settings window decides beyond its controls: the named colours of the colour
// pickers, the hot-key field's modifier mapping and the spin fields' validation.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct NamedColor {
  const char* Name;
  std::uint32_t Value;  // 0x00BBGGRR
};

// The sixteen standard colours, then the four extended ones, in the pickers' order.
inline constexpr std::array<NamedColor, 20> kNamedColors{{
    {"Black", 0x000000},       {"Maroon", 0x000080},     {"Green", 0x008000},
    {"Olive", 0x008080},       {"Navy", 0x800000},       {"Purple", 0x800080},
    {"Teal", 0x808000},        {"Gray", 0x808080},       {"Silver", 0xC0C0C0},
    {"Red", 0x0000FF},         {"Lime", 0x00FF00},       {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},        {"Fuchsia", 0xFF00FF},    {"Aqua", 0xFFFF00},
    {"White", 0xFFFFFF},       {"Money Green", 0xC0DCC0}, {"Sky Blue", 0xF0CAA6},
    {"Cream", 0xF0FBFF},       {"Medium Gray", 0xA4A0A0},
}};

inline constexpr const char* kCustomColorCaption = "Custom...";

// Index of the named colour with this value, or -1 when the colour has no name (it is
// then shown as the picker's custom entry). Only the low 24 bits take part.
int FindNamedColor(std::uint32_t color);

// The hot-key control's modifier bits (HOTKEYF_SHIFT 1, HOTKEYF_CONTROL 2, HOTKEYF_ALT 4,
// HOTKEYF_EXT 8) and RegisterHotKey's (MOD_ALT 1, MOD_CONTROL 2, MOD_SHIFT 4, MOD_WIN 8)
// name the same keys in a different order. Bits beyond these four are dropped.
std::uint32_t HotKeyFieldToRegisterModifiers(std::uint32_t hotkeyFlags);
std::uint32_t RegisterModifiersToHotKeyField(std::uint32_t modFlags);

// A spin field's text as a value, or nothing while the text is empty, not a number or
// outside min..max: the window is resized only once the typed text forms a valid size.
std::optional<int> ParseSpinField(std::string_view text, int min, int max);
// The value a spin field keeps when the focus leaves it: a number out of range comes back
// to the nearer end of min..max, a text that is no number to `current`.
int SpinFieldOnLeaving(std::string_view text, int min, int max, int current);
// The line below the size fields: "%d" in `pattern` by the four ends in turn.
std::string SizeRangeText(std::string_view pattern, int minWidth, int maxWidth, int minHeight, int maxHeight);

// The line under "Display each processor/core separately" when the chart has fewer lines
// than the machine has processors: "%d" in `pattern` by `lines`, then by `processors`;
// empty when every processor has its line.
std::string ProcessorsShownText(std::string_view pattern, int lines, int processors);

// The warning shown when writing the autorun entry was refused.
std::string AutoRunFailureText(std::string_view errorCaption, std::string_view errorMessage);

// The choices of the peak log's drop-down, in per cent, 0 (off) first: the usual steps,
// plus a stored value between them (a hand-edited file) in its place.
std::vector<int> PeakThresholdChoices(int stored);
