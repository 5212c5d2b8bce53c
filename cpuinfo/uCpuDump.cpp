#include "cpuinfo/uCpuDump.h"

#include <algorithm>
#include <optional>

namespace {

enum class DumpFormat { Unknown, Leaves, Raw, Collection };

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes 1..8 hexadecimal digits from the front of `s` (exactly `exact` when given).
std::optional<std::uint32_t> TakeHex(std::string_view& s, std::size_t exact = 0) {
  std::size_t n = 0;
  std::uint32_t value = 0;
  while (n < s.size() && n < 9 && HexDigit(s[n]) >= 0) {
    value = (value << 4) | static_cast<std::uint32_t>(HexDigit(s[n]));
    ++n;
  }
  if (n == 0 || n > 8 || (exact != 0 && n != exact)) return std::nullopt;
  s.remove_prefix(n);
  return value;
}

std::optional<std::uint32_t> TakeDecimal(std::string_view& s) {
  std::size_t n = 0;
  std::uint32_t value = 0;
  while (n < s.size() && n < 9 && s[n] >= '0' && s[n] <= '9') {
    value = value * 10 + static_cast<std::uint32_t>(s[n] - '0');
    ++n;
  }
  if (n == 0 || n > 8) return std::nullopt;
  s.remove_prefix(n);
  return value;
}

bool TakeLiteral(std::string_view& s, std::string_view literal) {
  if (s.substr(0, literal.size()) != literal) return false;
  s.remove_prefix(literal.size());
  return true;
}

void SkipBlanks(std::string_view& s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
}

// The text before a comment. "CPU#" opens a section line, so its "#" is not one.
std::string_view StripComment(std::string_view line) {
  std::string_view body = Trim(line);
  std::size_t from = body.substr(0, 4) == "CPU#" ? 4 : 0;
  std::size_t hash = body.find('#', from);
  return Trim(body.substr(0, hash));
}

struct DataLine {
  std::uint32_t command = 0;
  std::uint32_t subLeaf = 0;
  DumpRegisters regs{};
};

// "CPUID 00000004: 00000121-01C0003F-0000003F-00000000 [SL 01]"; with `annotated`, any
// text in brackets may follow (the collections' notes, such as the vendor string).
std::optional<DataLine> ParseLeavesLine(std::string_view s, bool annotated = false) {
  DataLine out;
  if (!TakeLiteral(s, "CPUID")) return std::nullopt;
  SkipBlanks(s);
  auto command = TakeHex(s, 8);
  if (!command || !TakeLiteral(s, ":")) return std::nullopt;
  out.command = *command;
  SkipBlanks(s);
  for (int r = 0; r < 4; ++r) {
    if (r > 0 && !TakeLiteral(s, "-")) return std::nullopt;
    auto value = TakeHex(s, 8);
    if (!value) return std::nullopt;
    out.regs[r] = *value;
  }
  SkipBlanks(s);
  if (TakeLiteral(s, "[SL")) {
    SkipBlanks(s);
    auto sub = TakeHex(s);
    SkipBlanks(s);
    if (!sub || !TakeLiteral(s, "]")) return std::nullopt;
    out.subLeaf = *sub;
  }
  SkipBlanks(s);
  if (annotated && !s.empty() && s.front() == '[') return out;
  if (!Trim(s).empty()) return std::nullopt;
  return out;
}

// "0x00000004 0x01: eax=0x00000121 ebx=0x01c0003f ecx=0x0000003f edx=0x00000000"
// That listing always gives the leaf and the registers eight digits: a shorter register
// is a line cut short, not a smaller value.
std::optional<DataLine> ParseRawLine(std::string_view s) {
  DataLine out;
  if (!TakeLiteral(s, "0x")) return std::nullopt;
  auto command = TakeHex(s, 8);
  SkipBlanks(s);
  if (!command || !TakeLiteral(s, "0x")) return std::nullopt;
  auto sub = TakeHex(s);
  if (!sub || !TakeLiteral(s, ":")) return std::nullopt;
  out.command = *command;
  out.subLeaf = *sub;
  static constexpr std::string_view kNames[4] = {"eax=0x", "ebx=0x", "ecx=0x", "edx=0x"};
  for (int r = 0; r < 4; ++r) {
    SkipBlanks(s);
    auto value = TakeLiteral(s, kNames[r]) ? TakeHex(s, 8) : std::nullopt;
    if (!value) return std::nullopt;
    out.regs[r] = *value;
  }
  if (!Trim(s).empty()) return std::nullopt;
  return out;
}

// An offending line as an error message shows it: every byte outside printable ASCII
// (and the backslash) escaped, then cut to at most kExcerptChars shown characters (an
// escape is never split), "..." when the line goes on.
constexpr std::size_t kExcerptChars = 80;

std::string Excerpt(std::string_view line) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  std::size_t i = 0;
  for (; i < line.size(); ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    char escaped[4];
    std::size_t n = 0;
    if (c == '\\') {
      escaped[n++] = '\\', escaped[n++] = '\\';
    } else if (c == '\t') {
      escaped[n++] = '\\', escaped[n++] = 't';
    } else if (c >= 0x20 && c < 0x7F) {
      escaped[n++] = static_cast<char>(c);
    } else {
      escaped[n++] = '\\', escaped[n++] = 'x', escaped[n++] = kHex[c >> 4], escaped[n++] = kHex[c & 0xF];
    }
    if (out.size() + n > kExcerptChars) break;
    out.append(escaped, n);
  }
  if (i < line.size()) out += "...";
  return out;
}

// "CPU#3" in the leaves spelling.
bool IsLeavesSection(std::string_view s) {
  if (!TakeLiteral(s, "CPU#")) return false;
  SkipBlanks(s);
  return TakeDecimal(s) && Trim(s).empty();
}

// "CPU 3:" (or "CPU:" for a single processor) in the raw spelling.
bool IsRawSection(std::string_view s) {
  if (!TakeLiteral(s, "CPU")) return false;
  SkipBlanks(s);
  if (!s.empty() && s.front() >= '0' && s.front() <= '9' && !TakeDecimal(s)) return false;
  return TakeLiteral(s, ":") && Trim(s).empty();
}

// The section heads of the per-logical-processor text of CPU-database collections:
// "CPU#000 AffMask: 0x0000000000000001" and "------[ Logical CPU #0 ]------".
bool IsCollectionSection(std::string_view s) {
  s = Trim(s);
  if (TakeLiteral(s, "CPU#")) {
    if (!TakeDecimal(s)) return false;
    SkipBlanks(s);
    return TakeLiteral(s, "AffMask:");
  }
  if (!TakeLiteral(s, "---")) return false;
  while (!s.empty() && s.front() == '-') s.remove_prefix(1);
  if (!TakeLiteral(s, "[")) return false;
  SkipBlanks(s);
  if (!TakeLiteral(s, "Logical CPU #") || !TakeDecimal(s)) return false;
  SkipBlanks(s);
  if (!TakeLiteral(s, "]")) return false;
  return s.find_first_not_of('-') == std::string_view::npos;
}

bool HasCollectionSection(std::string_view text) {
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    if (IsCollectionSection(text.substr(0, end))) return true;
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return false;
}

DumpFormat DetectFormat(std::string_view s) {
  if (s.substr(0, 5) == "CPUID" || s.substr(0, 4) == "CPU#") return DumpFormat::Leaves;
  if (s.substr(0, 2) == "0x" || s.substr(0, 3) == "CPU") return DumpFormat::Raw;
  return DumpFormat::Unknown;
}

}  // namespace

TCpuDump TCpuDump::Parse(std::string_view text, std::vector<DumpLineError>& errors) {
  TCpuDump dump;
  const std::size_t errorsBefore = errors.size();
  // A collection's text carries headings, notes and tables beside its register lines:
  // those lines are passed over, not refused.
  DumpFormat format = HasCollectionSection(text) ? DumpFormat::Collection : DumpFormat::Unknown;
  bool inSection = false;
  bool sawData = false;
  int lineNumber = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++lineNumber;
    if (format == DumpFormat::Collection) {
      if (IsCollectionSection(line)) {
        dump.processors_.emplace_back();
        inSection = true;
        continue;
      }
      std::optional<DataLine> data = ParseLeavesLine(Trim(line), true);
      if (!data || !inSection) continue;  // lines before the first heading belong to no processor
      sawData = true;
      std::uint64_t key = (std::uint64_t{data->command} << 32) | data->subLeaf;
      dump.processors_.back().push_back({key, data->regs});
      continue;
    }
    std::string_view body = StripComment(line);
    if (body.empty()) continue;
    if (format == DumpFormat::Unknown) format = DetectFormat(body);

    if (format == DumpFormat::Leaves ? IsLeavesSection(body)
                                     : format == DumpFormat::Raw && IsRawSection(body)) {
      if (sawData && !inSection) {
        errors.push_back({lineNumber, "a processor section after CPUID lines that belong to none"});
      }
      dump.processors_.emplace_back();
      inSection = true;
      continue;
    }
    std::optional<DataLine> data = format == DumpFormat::Leaves ? ParseLeavesLine(body)
                                   : format == DumpFormat::Raw  ? ParseRawLine(body)
                                                                : std::nullopt;
    if (!data) {
      errors.push_back({lineNumber, "unreadable line: " + Excerpt(Trim(line))});
      continue;
    }
    if (dump.processors_.empty()) dump.processors_.emplace_back();
    sawData = true;
    std::uint64_t key = (std::uint64_t{data->command} << 32) | data->subLeaf;
    dump.processors_.back().push_back({key, data->regs});
  }
  if (!sawData && errors.size() == errorsBefore) errors.push_back({0, "the dump holds no CPUID lines"});
  for (auto& leaves : dump.processors_) {
    // A leaf recorded twice keeps its last line.
    std::stable_sort(leaves.begin(), leaves.end(),
                     [](const Entry& a, const Entry& b) { return a.key < b.key; });
    auto last = std::unique(leaves.rbegin(), leaves.rend(),
                            [](const Entry& a, const Entry& b) { return a.key == b.key; });
    leaves.erase(leaves.begin(), last.base());
  }
  return dump;
}

DumpRegisters TCpuDump::Read(std::size_t processor, std::uint32_t command,
                             std::uint32_t subLeaf) const {
  if (processors_.empty()) return {};
  const auto& leaves = processors_[processor < processors_.size() ? processor : 0];
  std::uint64_t key = (std::uint64_t{command} << 32) | subLeaf;
  auto it = std::lower_bound(leaves.begin(), leaves.end(), key,
                             [](const Entry& e, std::uint64_t k) { return e.key < k; });
  return it != leaves.end() && it->key == key ? it->regs : DumpRegisters{};
}
