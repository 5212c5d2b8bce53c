#include "ui/uColorThemes.h"

namespace {

constexpr TThemeColors kClassic{0x00FFFFFF, {0x00800000, 0x00800000, 0x00800000, 0x00800000},
                                0x00F0CAA6, 0x00800000, 0x00000000};
// On a light wallpaper: black text, dark lines (blue, orange-red, green, purple), a teal
// memory line, and white as the colour key.
constexpr TThemeColors kLight{0x00FFFFFF, {0x00C05000, 0x00003CC8, 0x003C8C00, 0x00A0008C},
                              0x00808000, 0x00C05000, 0x00000000};
// On a dark wallpaper: near-white text, light lines (sky blue, orange, green, pink), a
// light teal memory line, and black as the colour key.
constexpr TThemeColors kDark{0x00000000, {0x00FFAA5A, 0x003C9CFF, 0x0078DC78, 0x00E68CE6},
                             0x00D2D250, 0x00FFAA5A, 0x00F0F0F0};

}  // namespace

bool ThemeColors(TColorTheme theme, bool appsUseLightTheme, TThemeColors& out) {
  switch (theme) {
    case TColorTheme::Classic: out = kClassic; return true;
    case TColorTheme::Light: out = kLight; return true;
    case TColorTheme::Dark: out = kDark; return true;
    case TColorTheme::System: out = appsUseLightTheme ? kLight : kDark; return true;
    case TColorTheme::Custom: break;
  }
  return false;
}

bool ApplyThemeColors(TConfig& config, TColorTheme theme, bool appsUseLightTheme) {
  TThemeColors c{};
  if (!ThemeColors(theme, appsUseLightTheme, c)) return false;
  config.BackgroundColor = c.BackgroundColor;
  config.GraphCPUColor1 = c.GraphCPUColor[0];
  config.GraphCPUColor2 = c.GraphCPUColor[1];
  config.GraphCPUColor3 = c.GraphCPUColor[2];
  config.GraphCPUColor4 = c.GraphCPUColor[3];
  config.GraphMemoryColor = c.GraphMemoryColor;
  config.BarColor = c.BarColor;
  config.TextColor = c.TextColor;
  return true;
}
