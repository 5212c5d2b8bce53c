#include "cpuinfo/uReadableUnits.h"

#include <cctype>
#include <string_view>

namespace cx {

namespace {
struct UnitSpelling {
  std::string_view from, to;
};
// Each after a digit ("48.0 Kb": the space is part of the unit) and before the end or a
// character that is no letter.
constexpr UnitSpelling kUnits[] = {
    {" Kb", " KB"}, {" Mb", " MB"}, {" Gb", " GB"}, {" Tb", " TB"},
    {" Mhz", " MHz"}, {" Ghz", " GHz"}, {"-Way", "-way"},
};

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
}  // namespace

std::string ReadableUnits(std::string text) {
  for (const UnitSpelling& unit : kUnits) {
    for (std::size_t at = text.find(unit.from); at != std::string::npos; at = text.find(unit.from, at + 1)) {
      const std::size_t end = at + unit.from.size();
      if (at == 0 || !IsDigit(text[at - 1])) continue;
      if (end < text.size() && IsLetter(text[end])) continue;
      text.replace(at, unit.from.size(), unit.to);
    }
  }
  return text;
}

}  // namespace cx
