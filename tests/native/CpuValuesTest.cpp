// Value types of the CPU identification library and their text forms.
#include <gtest/gtest.h>

#include "cpuinfo/cxCpuTexts.h"
#include "cpuinfo/cxCpuValues.h"

namespace cx {
namespace {

struct TextCase {
  uint32_t value;
  const char* expected;
};

TEST(CpuNumberTest, SizeTextsByRange) {
  const TextCase cases[] = {
      {0, "0 bytes"},           {1023, "1023 bytes"},      {1024, "1.0 Kb"},
      {1536, "1.5 Kb"},         {1048575, "1,024.0 Kb"},   {1048576, "1.0 Mb"},
      {1073741823, "1,024.0 Mb"}, {1073741824, "1.0 Gb"},  {0xFFFFFFFF, "4.0 Gb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(TCpuNumber(c.value).AsSize(), c.expected);
  }
}

TEST(CpuNumberTest, SpeedHexVersionTexts) {
  EXPECT_EQ(TCpuNumber(0).AsSpeed(), "0 Mhz");
  EXPECT_EQ(TCpuNumber(999).AsSpeed(), "999 Mhz");
  EXPECT_EQ(TCpuNumber(1000).AsSpeed(), "1.0 Ghz");
  EXPECT_EQ(TCpuNumber(2400).AsSpeed(), "2.4 Ghz");
  EXPECT_EQ(TCpuNumber(2394).AsSpeed(), "2.4 Ghz");
  EXPECT_EQ(TCpuNumber(0).AsHex(), "$00000000");
  EXPECT_EQ(TCpuNumber(0xF12).AsHex(), "$00000F12");
  EXPECT_EQ(TCpuNumber(0xFFFFFFFF).AsHex(), "$FFFFFFFF");
  EXPECT_EQ(TCpuNumber(0xFFFFFFFF).AsString(), "4294967295");
  EXPECT_EQ(TCpuNumber(4301).AsVersion(), "4.3.01");
  EXPECT_EQ(TCpuNumber(12).AsVersion(), "0.0.12");
}

TEST(CpuNumberTest, CharsKeepZeroBytes) {
  EXPECT_EQ(TCpuNumber(0x756E6547).AsChars(), "Genu");
  std::string a = TCpuNumber(0x00000041).AsChars();
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a, std::string("A\0\0\0", 4));
}

TEST(CpuNumberTest, BitsAndWords) {
  TCpuNumber n(0x80000001);
  EXPECT_TRUE(n.Bit(0)->Value());
  EXPECT_TRUE(n.Bit(32)->Value());   // index taken mod 32
  EXPECT_FALSE(n.Bit(33)->Value());
  EXPECT_TRUE(n.Bit(31)->Value());
  EXPECT_EQ(n.BitCount(), 2);
  EXPECT_EQ(TCpuNumber(0xFFFFFFFF).BitCount(), 32);
  EXPECT_EQ(TCpuNumber(0).BitCount(), 0);

  TCpuNumber w(0x12345678);
  EXPECT_EQ(w.HighWord()->Value(), 0x1234);
  EXPECT_EQ(w.LowWord()->Value(), 0x5678);
  EXPECT_EQ(w.HighWord()->HighByte(), 0x12);
  EXPECT_EQ(w.LowWord()->LowByte(), 0x78);
}

// The identity query answers for the object's own interface and the base only.
TEST(CpuObjectTest, SupportsItsInterface) {
  Ref<ICpuNumber> n = MakeCpuNumber(1);
  EXPECT_TRUE(n->Supports(ICpuNumber::kIid));
  EXPECT_TRUE(n->Supports(ICxObject::kIid));
  EXPECT_FALSE(n->Supports(ICpuBoolean::kIid));
  EXPECT_TRUE(MakeCpuBoolean(true)->Supports(ICpuBoolean::kIid));
}

TEST(CpuBooleanTest, TextTables) {
  EXPECT_EQ(TCpuBoolean(true).AsYesNo(), "Yes");
  EXPECT_EQ(TCpuBoolean(false).AsYesNo(), "No");
  EXPECT_EQ(TCpuBoolean(true).AsTrueFalse(), "True");
  EXPECT_EQ(TCpuBoolean(false).AsTrueFalse(), "False");
  EXPECT_EQ(TCpuBoolean(true).AsOnOff(), "On");
  EXPECT_EQ(TCpuBoolean(false).AsOnOff(), "Off");
}

// A translation replaces the texts and the separators; the defaults come back after.
TEST(CpuTextsTest, TranslationAndLocaleReplaceTexts) {
  LoadCpuTexts([](uint16_t id) -> std::optional<std::string> {
    if (id == IDS_CPU_YES) return "Ja";
    if (id == IDS_CPU_FMT_KB) return "%1.1n KB";
    return std::nullopt;
  });
  SetCpuFormat({",", "."});
  EXPECT_EQ(TCpuBoolean(true).AsYesNo(), "Ja");
  EXPECT_EQ(TCpuBoolean(false).AsYesNo(), "No");
  EXPECT_EQ(TCpuNumber(1048575).AsSize(), "1.024,0 KB");
  EXPECT_EQ(FormatCpuSize(1536, CpuNumberFormat{}), "1.5 KB");
  ResetCpuTexts();
  SetCpuFormat({});
  EXPECT_EQ(TCpuBoolean(true).AsYesNo(), "Yes");
  EXPECT_EQ(TCpuNumber(1048575).AsSize(), "1,024.0 Kb");
}

// Control characters and broken UTF-8 become '?', one for each control character or
// stray byte; well-formed text, non-ASCII included, stays as it is.
TEST(CpuTextsTest, PrintableTextReplacesControlCharacters) {
  const struct {
    std::string raw;
    std::string printable;
  } cases[] = {
      {"Intel(R) Core(TM) i7", "Intel(R) Core(TM) i7"},
      {"A\tB\nC\r\x1B[31mD\x7F", "A?B?C??[31mD?"},
      {std::string("A\0B", 3), "A?B"},
      {"\xC2\x9B" "2J \xC2\x85", "?2J ?"},                         // C1 controls spelled in UTF-8
      {"\xC2\xAE \xE2\x82\xAC \xF0\x9F\x92\xBB", "\xC2\xAE \xE2\x82\xAC \xF0\x9F\x92\xBB"},
      {"\x9B" "2J \xAE", "?2J ?"},                                  // stray bytes
      {"\xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80", "?? ??? ????"},  // overlong, surrogate, too large
      {"ab\xE2\x82", "ab??"},                                      // cut short at the end
      // bidirectional controls (U+202A, U+202E, U+2066, U+2069) but not their neighbours
      // (U+2029 is a paragraph separator, which stays; U+202F, U+2070 are plain characters)
      {"a\xE2\x80\xAA" "b\xE2\x80\xAE" "c\xE2\x81\xA6" "d\xE2\x81\xA9", "a?b?c?d?"},
      {"\xE2\x80\xAF\xE2\x81\xB0", "\xE2\x80\xAF\xE2\x81\xB0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printable);
    EXPECT_EQ(PrintableText(c.raw), c.printable);
  }
}

// Every row of the table: an id of the library's range and a text that a resource
// compiler can carry.
TEST(CpuTextsTest, EveryRowHasAnIdAndAText) {
  int rows = 0;
  ForEachCpuText([&](uint16_t id, std::string_view text) {
    SCOPED_TRACE(id);
    ++rows;
    EXPECT_GE(id, 5000);
    EXPECT_LE(id, 6499);
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find('"'), std::string_view::npos);
    EXPECT_EQ(CpuText(id), text);
  });
  EXPECT_GT(rows, 0);
  EXPECT_EQ(CpuText(4999), "");
}

}  // namespace
}  // namespace cx
