#include "app/uIniFile.h"

#include <algorithm>
#include <utility>

namespace {

// Every control character counts as blank, like the space: a hand-edited file may hold
// tabs, and a stray CR of a LF-only line must not end up in a value.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = LowerAscii(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::int32_t> ParseHex(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    const int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint64_t>(d);
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

std::optional<std::int32_t> ParseDecimal(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > 2147483648LL) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > 2147483647LL) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace

bool SameIniName(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

std::optional<std::int32_t> ParseIniInteger(std::string_view text) {
  if (!text.empty() && text.front() == '$') return ParseHex(text.substr(1));
  if (text.size() >= 3 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    return ParseHex(text.substr(2));
  return ParseDecimal(text);
}

void TIniFile::Parse(std::string_view text) {
  sections_.clear();
  TSection* current = nullptr;
  while (!text.empty()) {
    const size_t eol = text.find_first_of("\r\n");
    std::string_view line = Trim(text.substr(0, eol));
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);

    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
      const std::string_view name = Trim(line.substr(1, line.size() - 2));
      // A repeated section replaces the earlier one: only the last occurrence counts.
      std::erase_if(sections_, [&](const TSection& s) { return SameIniName(s.name, name); });
      current = &sections_.emplace_back(TSection{std::string(name), {}});
      continue;
    }
    if (!current) continue;  // before the first section
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = Trim(line.substr(0, eq));
    if (key.empty()) continue;
    const std::string_view value = Trim(line.substr(eq + 1));
    std::erase_if(current->entries, [&](const TEntry& e) { return SameIniName(e.key, key); });
    current->entries.push_back(TEntry{std::string(key), std::string(value)});
  }
}

std::string TIniFile::Text() const {
  std::string out;
  for (const TSection& s : sections_) {
    out += '[';
    out += s.name;
    out += "]\r\n";
    for (const TEntry& e : s.entries) {
      out += e.key;
      out += '=';
      out += e.value;
      out += "\r\n";
    }
    out += "\r\n";
  }
  return out;
}

const TIniFile::TSection* TIniFile::Find(std::string_view section) const {
  for (const TSection& s : sections_)
    if (SameIniName(s.name, section)) return &s;
  return nullptr;
}

TIniFile::TSection* TIniFile::Find(std::string_view section) {
  return const_cast<TSection*>(std::as_const(*this).Find(section));
}

std::optional<std::string> TIniFile::Read(std::string_view section, std::string_view key) const {
  if (const TSection* s = Find(section))
    for (const TEntry& e : s->entries)
      if (SameIniName(e.key, key)) return e.value;
  return std::nullopt;
}

void TIniFile::Write(std::string_view section, std::string_view key, std::string_view value) {
  TSection* s = Find(section);
  if (!s) s = &sections_.emplace_back(TSection{std::string(section), {}});
  for (TEntry& e : s->entries) {
    if (SameIniName(e.key, key)) {
      e.key = key;
      e.value = value;
      return;
    }
  }
  s->entries.push_back(TEntry{std::string(key), std::string(value)});
}
