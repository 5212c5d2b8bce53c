#pragma once
// The named sets of the widget's eight colours (`Theme` in [Colors]). Each but Classic,
// which keeps the original look, is made for a see-through widget over a wallpaper of
// its mode: text and lines of strong contrast with it and four processor lines told
// apart. Colours are 0x00BBGGRR.

#include <cstdint>

#include "app/uConfig.h"

struct TThemeColors {
  std::int32_t BackgroundColor;
  std::int32_t GraphCPUColor[4];
  std::int32_t GraphMemoryColor;
  std::int32_t BarColor;
  std::int32_t TextColor;
};

// The colours of `theme`; System is Light or Dark by `appsUseLightTheme` (the Windows
// app mode). Custom has no colours of its own: false.
bool ThemeColors(TColorTheme theme, bool appsUseLightTheme, TThemeColors& out);

// Writes the colours of `theme` into `config` (nothing for Custom); true when it did.
bool ApplyThemeColors(TConfig& config, TColorTheme theme, bool appsUseLightTheme);
