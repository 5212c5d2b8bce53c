#pragma once
// Colours chosen for what they lie on: the gauge's value text over the bar and the
// chart's grid lines over the window colour. Colours are 0x00BBGGRR. Whatever is chosen
// is never exactly the colour key (the window colour of a see-through widget), or it
// would be cut out and show the desktop through it.

#include <cstdint>

// Relative luminance 0..1 of an sRGB colour.
double RelativeLuminance(std::uint32_t color);
// The contrast ratio of two colours, 1 (same luminance) to 21 (black on white).
double ContrastRatio(std::uint32_t a, std::uint32_t b);

// `color`, or, when it is exactly `colorKey`, the colour with the lowest bit of each
// channel flipped: it looks the same but is not keyed out.
std::uint32_t AvoidColorKey(std::uint32_t color, std::uint32_t colorKey);

// Near-white or black, whichever contrasts more with `background`.
std::uint32_t TextColorOn(std::uint32_t background, std::uint32_t colorKey);

// Silver while it stands out enough on `background` (a ratio of 1.4 and more, as on white
// or on dark colours); otherwise grey, or on a dark background a light grey.
constexpr std::uint32_t kGridSilver = 0xC0C0C0;
constexpr std::uint32_t kGridGrey = 0x808080;
constexpr std::uint32_t kGridLight = 0xE0E0E0;
constexpr double kGridMinContrast = 1.4;
std::uint32_t GridColorOn(std::uint32_t background, std::uint32_t colorKey);
