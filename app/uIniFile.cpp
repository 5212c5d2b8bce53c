#include "app/uIniFile.h"

#include <algorithm>
#include <utility>
#include <vector>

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

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

void AppendUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void AppendUtf16(std::string& out, unsigned unit, bool little) {
  const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
  out += little ? low : high;
  out += little ? high : low;
}

// The next character of UTF-8 `text` at `i` (advanced past it). A byte that starts no
// well-formed sequence stands for itself (a text made of UTF-16 never holds one).
std::uint32_t NextUtf8(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned lead = byte(i);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (length == 1 || i + length > text.size()) return byte(i++);
  std::uint32_t c = lead & (0x3Fu >> (length - 1));
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return byte(i++);
    c = (c << 6) | (byte(i + k) & 0x3Fu);
  }
  i += length;
  return c;
}

}  // namespace

TIniEncoding IniEncodingOf(std::string_view bytes) {
  if (bytes.substr(0, 3) == kUtf8Mark) return TIniEncoding::Utf8Mark;
  if (bytes.substr(0, 2) == "\xFF\xFE") return TIniEncoding::Utf16Le;
  if (bytes.substr(0, 2) == "\xFE\xFF") return TIniEncoding::Utf16Be;
  return TIniEncoding::Bytes;
}

std::string IniTextFromFileBytes(std::string_view bytes) {
  const TIniEncoding encoding = IniEncodingOf(bytes);
  if (encoding == TIniEncoding::Bytes) return std::string(bytes);
  if (encoding == TIniEncoding::Utf8Mark) return std::string(bytes.substr(3));
  const bool little = encoding == TIniEncoding::Utf16Le;
  std::string text;
  text.reserve(bytes.size());
  const auto unitAt = [&](std::size_t i) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    return little ? second * 256u + first : first * 256u + second;
  };
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    const unsigned unit = unitAt(i);
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
      const unsigned next = unitAt(i + 2);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        AppendUtf8(text, 0x10000u + ((unit - 0xD800u) << 10) + (next - 0xDC00u));
        i += 2;
        continue;
      }
    }
    AppendUtf8(text, unit);
  }
  return text;
}

std::string IniFileBytesFromText(std::string_view text, TIniEncoding encoding) {
  if (encoding == TIniEncoding::Bytes) return std::string(text);
  if (encoding == TIniEncoding::Utf8Mark) return std::string(kUtf8Mark) + std::string(text);
  const bool little = encoding == TIniEncoding::Utf16Le;
  std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
  out.reserve(2 + text.size() * 2);
  for (std::size_t i = 0; i < text.size();) {
    const std::uint32_t c = NextUtf8(text, i);
    if (c >= 0x10000 && c <= 0x10FFFF) {
      AppendUtf16(out, 0xD800u + ((c - 0x10000u) >> 10), little);
      AppendUtf16(out, 0xDC00u + ((c - 0x10000u) & 0x3FFu), little);
    } else {
      AppendUtf16(out, c & 0xFFFFu, little);
    }
  }
  return out;
}

namespace {

std::string Folded(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = LowerAscii(c);
  return folded;
}

// The name of a section line: "[name]", optionally followed by blanks and a ";" comment.
// The first closing bracket after which only such a tail follows ends the name, so a name
// may itself hold "]".
std::optional<std::string_view> SectionName(std::string_view line) {
  if (line.size() < 2 || line.front() != '[') return std::nullopt;
  for (size_t close = line.find(']', 1); close != std::string_view::npos; close = line.find(']', close + 1)) {
    const std::string_view tail = Trim(line.substr(close + 1));
    if (tail.empty() || tail.front() == ';') return Trim(line.substr(1, close - 1));
  }
  return std::nullopt;
}

}  // namespace

void TIniFile::Parse(std::string_view bytes) {
  const std::string decoded = IniTextFromFileBytes(bytes);
  std::string_view text = decoded;
  sections_.clear();
  sectionIndex_.clear();
  keyIndex_.clear();
  // A name seen again marks its earlier occurrence as replaced; Compact drops those at the
  // end, so each line costs the same however large the file. A replaced entry is marked by
  // an empty key (no entry has one).
  std::vector<bool> replacedSections;
  TSection* current = nullptr;
  TIndex* currentKeys = nullptr;
  while (!text.empty()) {
    const size_t eol = text.find_first_of("\r\n");
    std::string_view line = Trim(text.substr(0, eol));
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);

    if (line.empty() || line.front() == ';') continue;
    if (const std::optional<std::string_view> name = SectionName(line)) {
      const auto [it, added] = sectionIndex_.try_emplace(Folded(*name), sections_.size());
      if (!added) {
        replacedSections[it->second] = true;
        it->second = sections_.size();
      }
      current = &sections_.emplace_back(TSection{std::string(*name), {}});
      currentKeys = &keyIndex_.emplace_back();
      replacedSections.push_back(false);
      continue;
    }
    if (!current) continue;  // before the first section
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = Trim(line.substr(0, eq));
    if (key.empty()) continue;
    const std::string_view value = Trim(line.substr(eq + 1));
    const auto [it, added] = currentKeys->try_emplace(Folded(key), current->entries.size());
    if (!added) {
      current->entries[it->second].key.clear();
      it->second = current->entries.size();
    }
    current->entries.push_back(TEntry{std::string(key), std::string(value)});
  }
  Compact(replacedSections);
}

void TIniFile::Compact(const std::vector<bool>& replacedSections) {
  std::vector<TSection> kept;
  kept.reserve(sections_.size());
  for (size_t i = 0; i < sections_.size(); ++i)
    if (!replacedSections[i]) kept.push_back(std::move(sections_[i]));
  sections_ = std::move(kept);
  sectionIndex_.clear();
  keyIndex_.assign(sections_.size(), {});
  for (size_t i = 0; i < sections_.size(); ++i) {
    TSection& s = sections_[i];
    sectionIndex_.emplace(Folded(s.name), i);
    std::erase_if(s.entries, [](const TEntry& e) { return e.key.empty(); });
    for (size_t j = 0; j < s.entries.size(); ++j) keyIndex_[i].emplace(Folded(s.entries[j].key), j);
  }
}

std::string TIniFile::Text() const {
  size_t size = 0;
  for (const TSection& s : sections_) {
    size += s.name.size() + 6;
    for (const TEntry& e : s.entries) size += e.key.size() + e.value.size() + 3;
  }
  std::string out;
  out.reserve(size);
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

std::optional<std::string> TIniFile::Read(std::string_view section, std::string_view key) const {
  const auto s = sectionIndex_.find(Folded(section));
  if (s == sectionIndex_.end()) return std::nullopt;
  const TIndex& keys = keyIndex_[s->second];
  const auto e = keys.find(Folded(key));
  if (e == keys.end()) return std::nullopt;
  return sections_[s->second].entries[e->second].value;
}

void TIniFile::Write(std::string_view section, std::string_view key, std::string_view value) {
  const auto [s, newSection] = sectionIndex_.try_emplace(Folded(section), sections_.size());
  if (newSection) {
    sections_.push_back(TSection{std::string(section), {}});
    keyIndex_.emplace_back();
  }
  TSection& target = sections_[s->second];
  const auto [e, newKey] = keyIndex_[s->second].try_emplace(Folded(key), target.entries.size());
  if (newKey) {
    target.entries.push_back(TEntry{std::string(key), std::string(value)});
    return;
  }
  TEntry& entry = target.entries[e->second];
  entry.key = key;
  entry.value = value;
}
