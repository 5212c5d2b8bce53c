#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/uFillText.h"

namespace {

struct FillCase {
  const char* pattern;
  std::vector<std::string> args;
  const char* filled;
};

// The same rules for the STRINGTABLE's wide texts and the CPU library's UTF-8 ones.
TEST(FillText, PutsTheArgumentsInOrderAndNeverReadsPastThem) {
  const FillCase cases[] = {
      {"Run %s when Windows starts?", {"Zembra"}, "Run Zembra when Windows starts?"},
      {"Error: %s (%d).", {"Access is denied.", "5"}, "Error: Access is denied. (5)."},
      {"%d.%d.%2.2d", {"4", "3", "01"}, "4.3.01"},
      {"%1.1n Kb", {"1.5"}, "1.5 Kb"},
      {"%d of %d", {"1"}, "1 of "},                      // more placeholders than arguments
      {"none", {"a"}, "none"},                           // more arguments than placeholders
      {"100%% %", {}, "100% %"},                         // "%%", and a "%" at the end
      {"Busy time (% Processor Time)", {}, "Busy time (% Processor Time)"},
      // An argument is put in as it stands: a path holding "%d" keeps it, and the
      // placeholder after it takes the next argument.
      {"%s\r\rError: %s (%d).", {"C:\\100%done", "x", "2"}, "C:\\100%done\r\rError: x (2)."},
      {"x %s", {"100%s"}, "x 100%s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    std::vector<std::string_view> narrow(c.args.begin(), c.args.end());
    std::vector<std::wstring> wideArgs;
    for (const auto& a : c.args) wideArgs.emplace_back(a.begin(), a.end());
    std::vector<std::wstring_view> wide(wideArgs.begin(), wideArgs.end());
    const std::string pattern = c.pattern;
    const std::wstring widePattern(pattern.begin(), pattern.end());
    const std::string filled = c.filled;
    // At most three arguments in the table: each count spelled out as a list.
    const auto fillNarrow = [&] {
      switch (narrow.size()) {
        case 0: return FillText(pattern, {});
        case 1: return FillText(pattern, {narrow[0]});
        case 2: return FillText(pattern, {narrow[0], narrow[1]});
        default: return FillText(pattern, {narrow[0], narrow[1], narrow[2]});
      }
    };
    const auto fillWide = [&] {
      switch (wide.size()) {
        case 0: return FillText(widePattern, {});
        case 1: return FillText(widePattern, {wide[0]});
        case 2: return FillText(widePattern, {wide[0], wide[1]});
        default: return FillText(widePattern, {wide[0], wide[1], wide[2]});
      }
    };
    EXPECT_EQ(fillNarrow(), filled);
    EXPECT_EQ(fillWide(), std::wstring(filled.begin(), filled.end()));
  }
}

}  // namespace
