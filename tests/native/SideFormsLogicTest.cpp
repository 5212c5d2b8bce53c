// Logic of the settings and about windows that does not need a window.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ui/AboutFormInfo.h"
#include "ui/SettingsFormLogic.h"

TEST(NamedColors, EveryRowHasAUniqueNameAndValue) {
  std::set<std::string> names;
  std::set<std::uint32_t> values;
  for (const auto& c : kNamedColors) {
    EXPECT_TRUE(names.insert(c.Name).second) << c.Name;
    EXPECT_TRUE(values.insert(c.Value).second) << c.Name;
    EXPECT_EQ(c.Value & 0xFF000000u, 0u) << c.Name;
    EXPECT_EQ(kNamedColors[static_cast<std::size_t>(FindNamedColor(c.Value))].Name, c.Name);
  }
}

TEST(NamedColors, LookupByBgrValue) {
  // 0x00BBGGRR: pure red sits in the low byte.
  EXPECT_STREQ(kNamedColors[static_cast<std::size_t>(FindNamedColor(0x0000FF))].Name, "Red");
  EXPECT_STREQ(kNamedColors[static_cast<std::size_t>(FindNamedColor(0xFF0000))].Name, "Blue");
  // The defaults of the settings file: background White, memory line Sky Blue, CPU Navy.
  EXPECT_STREQ(kNamedColors[static_cast<std::size_t>(FindNamedColor(0xFFFFFF))].Name, "White");
  EXPECT_STREQ(kNamedColors[static_cast<std::size_t>(FindNamedColor(0xF0CAA6))].Name, "Sky Blue");
  EXPECT_STREQ(kNamedColors[static_cast<std::size_t>(FindNamedColor(0x800000))].Name, "Navy");
  // A colour without a name is a custom one.
  EXPECT_EQ(FindNamedColor(0x123456), -1);
  EXPECT_EQ(FindNamedColor(0xFFFFFE), -1);
}

TEST(HotKeyModifiers, MapBothWaysForEveryCombination) {
  struct Case {
    std::uint32_t field, mod;
  } cases[] = {
      {0, 0}, {1 /*shift*/, 4}, {2 /*ctrl*/, 2}, {4 /*alt*/, 1}, {8 /*ext*/, 8},
      {3 /*shift+ctrl*/, 6}, {6 /*ctrl+alt*/, 3}, {15, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(HotKeyFieldToRegisterModifiers(c.field), c.mod);
    EXPECT_EQ(RegisterModifiersToHotKeyField(c.mod), c.field);
  }
  for (std::uint32_t f = 0; f < 16; ++f) {
    EXPECT_EQ(RegisterModifiersToHotKeyField(HotKeyFieldToRegisterModifiers(f)), f);
  }
  // The default Ctrl+Alt (MOD 3) shows as HOTKEYF_CONTROL|HOTKEYF_ALT; stray bits go.
  EXPECT_EQ(RegisterModifiersToHotKeyField(3), 6u);
  EXPECT_EQ(HotKeyFieldToRegisterModifiers(0xF0), 0u);
}

TEST(SpinField, AcceptsOnlyCompleteValuesInRange) {
  struct Case {
    const char* text;
    std::optional<int> want;
  } cases[] = {
      {"", std::nullopt},   {"3", std::nullopt}, {"30", std::nullopt}, {"300", 300},
      {"170", 170},         {"169", std::nullopt}, {"1000", 1000},     {"1,000", 1000},
      {"1001", std::nullopt}, {"-5", std::nullopt}, {"12a", std::nullopt}, {"abc", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseSpinField(c.text, 170, 1000), c.want);
  }
  EXPECT_EQ(ParseSpinField("70", 70, 1000), 70);
}

TEST(SpinField, LeavingBringsTheValueIntoTheRange) {
  const struct {
    const char* text;
    int want;
  } cases[] = {
      {"1000", 1000}, {"1,000", 1000}, {"300", 300},  // in range: kept
      {"100", 170},   {"0", 170},      {"1200", 1000}, {"9999", 1000},  // the nearer end
      {"", 250},      {"abc", 250},    {"99999999999", 250},             // no number: the size in use
  };
  for (const auto& c : cases) EXPECT_EQ(SpinFieldOnLeaving(c.text, 170, 1000, 250), c.want) << c.text;
  EXPECT_EQ(SizeRangeText("Width %d to %d, height %d to %d.", 170, 1000, 70, 1000),
            "Width 170 to 1000, height 70 to 1000.");
}

TEST(AutoRunFailure, TextCarriesTheErrorAndTheAdvice) {
  EXPECT_EQ(AutoRunFailureText("Error", "Access is denied."),
            "Failed to apply system settings.\r\rError: Access is denied.\r\r"
            "(Try to start the program as administrator to apply these settings)");
}

TEST(AboutInfo, TextsFromVersionAndCaptions) {
  EXPECT_EQ(AboutCopyLine(), "Zembra 2.1 (2016-04-28)");
  EXPECT_EQ(AboutVersionText("Version:"), "Version: 2.1");
  EXPECT_EQ(AboutDateText("Date:"), "Date: 2016-04-28");
  EXPECT_EQ(TranslatorText(kTranslatorDesignCaption), "");
  EXPECT_EQ(TranslatorText(""), "");
  EXPECT_EQ(TranslatorText("Jan Novak"), "Jan Novak");
  EXPECT_EQ(SupportMailTarget(), "mailto:support@example.com?subject=Zembra");
  EXPECT_NE(std::string(kWebSite).find("example.com"), std::string::npos);
}

TEST(AboutInfo, LinksTakeTheSystemLinkColourWhereItReads) {
  constexpr std::uint32_t face = 0xF5F5F5, blue = 0xCC6600, grey = 0xE0E0E0, select = 0xFA9630, black = 0;
  EXPECT_EQ(LinkColorOn(face, blue, select, black), blue);        // a link blue
  EXPECT_EQ(LinkColorOn(face, grey, 0x800000, black), 0x800000u); // a hover grey: the selection colour
  EXPECT_EQ(LinkColorOn(face, grey, grey, black), black);         // neither reads: the text colour
  EXPECT_EQ(LinkColorOn(0x000000, 0x00FFFF, 0x800080, 0xFFFFFF), 0x00FFFFu);  // high contrast black
}

TEST(SettingsLogic, ProcessorsShownOnlyWhenTheChartLacksLines) {
  const char* pattern = "The chart shows processors 1-%d of %d.";
  EXPECT_EQ(ProcessorsShownText(pattern, 4, 16), "The chart shows processors 1-4 of 16.");
  EXPECT_EQ(ProcessorsShownText(pattern, 4, 4), "");
  EXPECT_EQ(ProcessorsShownText(pattern, 4, 1), "");
}

TEST(SettingsLogic, PeakThresholdChoicesHoldTheStoredValueInItsPlace) {
  EXPECT_EQ(PeakThresholdChoices(90), (std::vector<int>{0, 50, 60, 70, 80, 90, 95, 100}));
  EXPECT_EQ(PeakThresholdChoices(0), (std::vector<int>{0, 50, 60, 70, 80, 90, 95, 100}));
  EXPECT_EQ(PeakThresholdChoices(85), (std::vector<int>{0, 50, 60, 70, 80, 85, 90, 95, 100}));
  EXPECT_EQ(PeakThresholdChoices(99), (std::vector<int>{0, 50, 60, 70, 80, 90, 95, 99, 100}));
}
