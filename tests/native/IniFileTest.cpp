#include <gtest/gtest.h>

#include "app/uIniFile.h"

namespace {

TEST(IniInteger, SpellingsOfNumbers) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> value;
  };
  const Case cases[] = {
      {"1000", 1000},           {"+5", 5},
      {"-5", -5},               {"007", 7},
      {"0x3E8", 1000},          {"0X3e8", 1000},
      {"$3E8", 1000},           {"$3e8", 1000},
      {"0x1", 1},               {"$FFFFFFFF", -1},
      {"0x80000000", INT32_MIN}, {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN}, {"$00000000FF", 255},
      // Not numbers: the field keeps its value.
      {"", std::nullopt},       {"abc", std::nullopt},
      {"12a", std::nullopt},    {"1.5", std::nullopt},
      {"0x", std::nullopt},     {"$", std::nullopt},
      {"-", std::nullopt},      {"0xG1", std::nullopt},
      {"-0x10", std::nullopt},  {"$-1", std::nullopt},
      {"2147483648", std::nullopt}, {"-2147483649", std::nullopt},
      {"0x100000000", std::nullopt}, {"1 000", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseIniInteger(c.text), c.value);
  }
}

TEST(IniFile, SpellingsOfOneEntry) {
  const char* files[] = {
      "[General]\r\nRate=1000\r\n",
      "[General]\nRate=1000\n",             // LF only
      "[General]\rRate=1000",               // CR only, no final line end
      "  [general]  \r\n  rate = 1000  \r\n",
      "[GENERAL]\r\nRATE\t=\t1000\r\n",
      "[ General ]\r\nRate= 1000\r\n",
      "Rate=7\r\n[General]\r\nRate=1000\r\n",  // before the first section: skipped
      "[General]\r\n; Rate=7\r\nRate=1000\r\n;Rate=8\r\n",
      "[General]\r\nRate=7\r\nRate=1000\r\n",  // last duplicate wins
      "[General]\r\nRate=7\r\n[Other]\r\nRate=9\r\n[general]\r\nRate=1000\r\n",
      "\xEF\xBB\xBFjunk\r\n[General]\r\nnot an entry\r\n=5\r\nRate=1000\r\n",
      "\xEF\xBB\xBF[General]\r\nRate=1000\r\n",  // UTF-8 mark before the first section
      // Section lines with a comment or blanks after the bracket.
      "[General]\r\nRate=1000\r\n[Location] ; where it sits\r\nRate=7\r\n",
      "[General]\r\nRate=1000\r\n[Location];x\r\nRate=7\r\n",
      "[Other]\r\nRate=7\r\n[General]\t \r\nRate=1000\r\n",
  };
  for (const char* text : files) {
    SCOPED_TRACE(text);
    TIniFile ini(text);
    EXPECT_EQ(ini.Read("General", "Rate"), "1000");
    EXPECT_EQ(ini.Read("general", "RATE"), "1000");
  }
}

TEST(IniFile, ValueKeepsInnerEqualsAndBytes) {
  TIniFile ini("[S]\r\nk = a=b \xE9\r\nempty=\r\n");
  EXPECT_EQ(ini.Read("S", "k"), "a=b \xE9");
  EXPECT_EQ(ini.Read("S", "empty"), "");
  EXPECT_EQ(ini.Read("S", "missing"), std::nullopt);
  EXPECT_EQ(ini.Read("Missing", "k"), std::nullopt);
}

TEST(IniFile, DuplicatesKeepOnlyTheLastOccurrence) {
  TIniFile ini("[A]\r\nx=1\r\n[B]\r\ny=2\r\n[a]\r\nz=3\r\nZ=4\r\n");
  EXPECT_EQ(ini.Text(), "[B]\r\ny=2\r\n\r\n[a]\r\nZ=4\r\n\r\n");
}

TEST(IniFile, WriteUpdatesInPlaceAndAppendsWhatIsMissing) {
  TIniFile ini("; comment\r\n[General]\r\nrate=7\r\nOwn=x\r\n\r\n[Mine]\r\nk=v\r\n");
  ini.Write("GENERAL", "Rate", "1000");
  ini.Write("General", "New", "1");
  ini.Write("Colors", "TextColor", "0");
  EXPECT_EQ(ini.Text(),
            "[General]\r\nRate=1000\r\nOwn=x\r\nNew=1\r\n\r\n"
            "[Mine]\r\nk=v\r\n\r\n"
            "[Colors]\r\nTextColor=0\r\n\r\n");
}

TEST(IniFile, SectionNameEndsAtTheBracketBeforeAComment) {
  TIniFile ini(
      "[a]b] ; bracket inside the name\r\nx=1\r\n"
      "[c] ; note] still the comment\r\ny=2\r\n"
      "[d] e\r\nz=3\r\n");  // text after the bracket that is no comment: no section line
  EXPECT_EQ(ini.Text(), "[a]b]\r\nx=1\r\n\r\n[c]\r\ny=2\r\nz=3\r\n\r\n");
  EXPECT_EQ(TIniFile(ini.Text()).Text(), ini.Text());
}

TEST(IniText, MarksAreDroppedUtf16BecomesUtf8AndEachGoesBackAsItWas) {
  struct Case {
    std::string bytes, text;
    TIniEncoding encoding;
    bool exact = true;  // written back byte for byte
  };
  const Case cases[] = {
      {"\xEF\xBB\xBF[S]\r\n", "[S]\r\n", TIniEncoding::Utf8Mark},
      {"[S]\xEF\xBB\xBF", "[S]\xEF\xBB\xBF", TIniEncoding::Bytes},  // a mark only counts at the start
      {"[S]\r\nk=Gr\xFC\xDF" "e", "[S]\r\nk=Gr\xFC\xDF" "e", TIniEncoding::Bytes},  // 8-bit stays 8-bit
      {std::string("\xFF\xFE[\0S\0]\0\xE9\0", 10), "[S]\xC3\xA9", TIniEncoding::Utf16Le},
      {std::string("\xFE\xFF\0[\0S\0]\0\xE9", 10), "[S]\xC3\xA9", TIniEncoding::Utf16Be},
      // Beyond U+00FF and beyond the first plane (a surrogate pair): the characters.
      {std::string("\xFF\xFE\x2D\x4E\x3D\xD8\x00\xDEx\0", 10), "\xE4\xB8\xAD\xF0\x9F\x98\x80x", TIniEncoding::Utf16Le},
      {std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), "\xF0\x9F\x98\x80", TIniEncoding::Utf16Be},
      // Lone halves are kept as their code points.
      {std::string("\xFF\xFE\x00\xDCx\0\x00\xD8", 8), "\xED\xB0\x80x\xED\xA0\x80", TIniEncoding::Utf16Le},
      {std::string("\xFF\xFEx\0y", 5), "x", TIniEncoding::Utf16Le, false},  // a lone last byte goes
      {"\xFF\xFE", "", TIniEncoding::Utf16Le},
      {"\xFF", "\xFF", TIniEncoding::Bytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(IniEncodingOf(c.bytes), c.encoding);
    EXPECT_EQ(IniTextFromFileBytes(c.bytes), c.text);
    if (c.exact) {
      EXPECT_EQ(IniFileBytesFromText(c.text, c.encoding), c.bytes);
    }
  }
}

TEST(IniFile, EmptyAndTinyInputs) {
  for (const char* text : {"", "\r\n", "[", "]", "[]", "=", ";", "[S", "x=1"}) {
    SCOPED_TRACE(text);
    TIniFile ini(text);
    EXPECT_EQ(ini.Read("S", "x"), std::nullopt);
  }
  EXPECT_EQ(TIniFile("").Text(), "");
}

}  // namespace
