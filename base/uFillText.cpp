#include "base/uFillText.h"

#include <cstddef>

namespace {

template <class Char>
bool IsDigit(Char c) {
  return c >= Char('0') && c <= Char('9');
}

template <class Char>
bool IsLetter(Char c) {
  return (c >= Char('a') && c <= Char('z')) || (c >= Char('A') && c <= Char('Z'));
}

template <class Char>
std::basic_string<Char> Fill(std::basic_string_view<Char> pattern,
                             std::initializer_list<std::basic_string_view<Char>> args) {
  std::basic_string<Char> out;
  out.reserve(pattern.size() + 16);
  auto next = args.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const Char c = pattern[i];
    if (c != Char('%') || i + 1 >= pattern.size()) {
      out += c;
      continue;
    }
    if (pattern[i + 1] == Char('%')) {
      out += c;
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    while (j < pattern.size() && (IsDigit(pattern[j]) || pattern[j] == Char('.') || pattern[j] == Char('-'))) ++j;
    if (j >= pattern.size() || !IsLetter(pattern[j])) {
      out += c;
      continue;
    }
    if (next != args.end()) out += *next++;
    i = j;
  }
  return out;
}

}  // namespace

std::string FillText(std::string_view pattern, std::initializer_list<std::string_view> args) {
  return Fill(pattern, args);
}

std::wstring FillText(std::wstring_view pattern, std::initializer_list<std::wstring_view> args) {
  return Fill(pattern, args);
}
