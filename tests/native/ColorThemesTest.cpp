// The named colour sets and how the settings file takes them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/uConfig.h"
#include "ui/uColorThemes.h"
#include "ui/uContrast.h"

namespace {

int ChannelDistance(std::int32_t a, std::int32_t b) {
  int d = 0;
  for (int shift = 0; shift < 24; shift += 8) d += std::abs(((a >> shift) & 0xFF) - ((b >> shift) & 0xFF));
  return d;
}

TEST(ColorThemes, EachReadsOverAWallpaperOfItsModeWithFourProcessorLinesApart) {
  struct Case {
    TColorTheme theme;
    bool light;
    std::uint32_t wallpapers[2];  // plain and a mid tone of that mode
  };
  const Case cases[] = {
      {TColorTheme::Light, true, {0xFFFFFF, 0xD8D8D8}},
      {TColorTheme::Dark, false, {0x000000, 0x303030}},
      {TColorTheme::System, true, {0xFFFFFF, 0xD8D8D8}},
      {TColorTheme::System, false, {0x000000, 0x303030}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << ColorThemeName(c.theme) << (c.light ? " light" : " dark"));
    TThemeColors t{};
    ASSERT_TRUE(ThemeColors(c.theme, c.light, t));
    const std::int32_t lines[] = {t.GraphCPUColor[0], t.GraphCPUColor[1], t.GraphCPUColor[2], t.GraphCPUColor[3],
                                  t.GraphMemoryColor, t.BarColor};
    for (const std::uint32_t wall : c.wallpapers) {
      EXPECT_GE(ContrastRatio(static_cast<std::uint32_t>(t.TextColor), wall), 7.0);
      for (const std::int32_t line : lines) EXPECT_GE(ContrastRatio(static_cast<std::uint32_t>(line), wall), 2.5);
    }
    for (int i = 0; i < 4; ++i)
      for (int j = i + 1; j < 4; ++j) EXPECT_GE(ChannelDistance(t.GraphCPUColor[i], t.GraphCPUColor[j]), 150) << i << j;
    // Nothing drawn is the colour key, the background.
    for (const std::int32_t line : lines) EXPECT_NE(line, t.BackgroundColor);
    EXPECT_NE(t.TextColor, t.BackgroundColor);
  }
  // Classic is the original look; Custom has no colours of its own.
  TConfig defaults;
  TConfig classic;
  classic.BackgroundColor = classic.TextColor = 0x123456;
  ASSERT_TRUE(ApplyThemeColors(classic, TColorTheme::Classic, false));
  EXPECT_EQ(classic, defaults);
  TThemeColors none{};
  EXPECT_FALSE(ThemeColors(TColorTheme::Custom, true, none));
  EXPECT_FALSE(ApplyThemeColors(classic, TColorTheme::Custom, true));
}

TEST(ColorThemes, NamesReadBackAndUnknownOnesAreCustom) {
  for (const TColorTheme t : {TColorTheme::Custom, TColorTheme::Classic, TColorTheme::Light, TColorTheme::Dark,
                              TColorTheme::System})
    EXPECT_EQ(ColorThemeFromName(ColorThemeName(t)), t);
  EXPECT_EQ(ColorThemeFromName("dark"), TColorTheme::Dark);
  EXPECT_EQ(ColorThemeFromName("Sepia"), TColorTheme::Custom);
  EXPECT_EQ(ColorThemeFromName(""), TColorTheme::Custom);
}

}  // namespace

namespace {

// The settings file: no file (first launch) is System, colours without a theme are the
// user's own (Custom) and stay as stored, a named theme reads back.
TEST(ColorThemes, SettingsFileTakesTheThemeByName) {
  const std::filesystem::path dir = std::filesystem::path(ZEMBRA_BINARY_DIR) / "theme-test";
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "Zembra.ini";
  auto load = [&](const char* text) {
    std::ofstream(file, std::ios::binary) << text;
    TConfig c;
    LoadConfigFrom(file, c);
    return c;
  };
  std::filesystem::remove(file);
  TConfig fresh;
  LoadConfigFrom(file, fresh);
  EXPECT_EQ(fresh.Theme, TColorTheme::System);
  EXPECT_EQ(load("[General]\r\nRate=1000\r\n").Theme, TColorTheme::System);
  const TConfig old = load("[Colors]\r\nBackgroundColor=8388608\r\nGraphCPUColor1=8388608\r\n");
  EXPECT_EQ(old.Theme, TColorTheme::Custom);
  EXPECT_EQ(old.BackgroundColor, 0x800000);
  EXPECT_EQ(old.GraphCPUColor1, 0x800000);
  EXPECT_EQ(load("[Colors]\r\nTheme=Dark\r\nTextColor=255\r\n").Theme, TColorTheme::Dark);
  TConfig dark;
  dark.Theme = TColorTheme::Dark;
  ASSERT_TRUE(SaveConfigTo(file, dark));
  TConfig back;
  LoadConfigFrom(file, back);
  EXPECT_EQ(back.Theme, TColorTheme::Dark);
  std::filesystem::remove_all(dir);
}

}  // namespace
