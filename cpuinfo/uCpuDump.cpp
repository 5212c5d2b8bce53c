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

// A section head and the processor number it gives (none for "CPU:").
struct SectionHead {
  bool is = false;
  std::optional<std::uint32_t> number;
};

// "CPU#3" in the leaves spelling.
SectionHead LeavesSection(std::string_view s) {
  if (!TakeLiteral(s, "CPU#")) return {};
  SkipBlanks(s);
  auto number = TakeDecimal(s);
  if (!number || !Trim(s).empty()) return {};
  return {true, number};
}

// "CPU 3:" (or "CPU:" for a single processor) in the raw spelling.
SectionHead RawSection(std::string_view s) {
  if (!TakeLiteral(s, "CPU")) return {};
  SkipBlanks(s);
  std::optional<std::uint32_t> number;
  if (!s.empty() && s.front() >= '0' && s.front() <= '9' && !(number = TakeDecimal(s))) return {};
  if (!TakeLiteral(s, ":") || !Trim(s).empty()) return {};
  return {true, number};
}

// The section heads of the per-logical-processor text of CPU-database collections:
// "CPU#000 AffMask: 0x0000000000000001" and "------[ Logical CPU #0 ]------".
SectionHead CollectionSection(std::string_view s) {
  s = Trim(s);
  if (TakeLiteral(s, "CPU#")) {
    auto number = TakeDecimal(s);
    if (!number) return {};
    SkipBlanks(s);
    if (!TakeLiteral(s, "AffMask:")) return {};
    return {true, number};
  }
  if (!TakeLiteral(s, "---")) return {};
  while (!s.empty() && s.front() == '-') s.remove_prefix(1);
  if (!TakeLiteral(s, "[")) return {};
  SkipBlanks(s);
  if (!TakeLiteral(s, "Logical CPU #")) return {};
  auto number = TakeDecimal(s);
  SkipBlanks(s);
  if (!number || !TakeLiteral(s, "]")) return {};
  if (s.find_first_not_of('-') != std::string_view::npos) return {};
  return {true, number};
}

bool HasCollectionSection(std::string_view text) {
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    if (CollectionSection(text.substr(0, end)).is) return true;
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return false;
}

// A line that starts as a register line, "CPUID <hex digits>:", whatever follows: in a
// collection's text such a line is data, and one that does not parse is damage, not a note.
bool StartsAsCpuidLine(std::string_view s) {
  if (!TakeLiteral(s, "CPUID")) return false;
  if (s.empty() || !IsBlank(s.front())) return false;
  SkipBlanks(s);
  std::size_t n = 0;
  while (n < s.size() && HexDigit(s[n]) >= 0) ++n;
  return n > 0 && n < s.size() && s[n] == ':';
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
  // Each section as read: the number its head gives, the line of that head, its leaves.
  struct Section {
    std::optional<std::uint32_t> number;
    int line = 0;
    std::vector<Entry> leaves;
  };
  std::vector<Section> sections;
  // A collection's text carries headings, notes and tables beside its register lines:
  // those lines are passed over, not refused.
  DumpFormat format = HasCollectionSection(text) ? DumpFormat::Collection : DumpFormat::Unknown;
  bool inSection = false;
  bool sawData = false;
  int lineNumber = 0;
  auto addData = [&](const DataLine& data) {
    if (sections.empty()) sections.emplace_back();
    sawData = true;
    std::uint64_t key = (std::uint64_t{data.command} << 32) | data.subLeaf;
    sections.back().leaves.push_back({key, data.regs});
  };
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++lineNumber;
    if (format == DumpFormat::Collection) {
      if (SectionHead head = CollectionSection(line); head.is) {
        sections.push_back({head.number, lineNumber, {}});
        inSection = true;
        continue;
      }
      const std::string_view body = Trim(line);
      if (!StartsAsCpuidLine(body)) continue;  // a heading, a table, a note
      std::optional<DataLine> data = ParseLeavesLine(body, true);
      if (!data) {
        errors.push_back({lineNumber, "unreadable line: " + Excerpt(body)});
        continue;
      }
      if (inSection) addData(*data);  // lines before the first heading belong to no processor
      continue;
    }
    std::string_view body = StripComment(line);
    if (body.empty()) continue;
    if (format == DumpFormat::Unknown) format = DetectFormat(body);

    const SectionHead head = format == DumpFormat::Leaves ? LeavesSection(body)
                             : format == DumpFormat::Raw  ? RawSection(body)
                                                          : SectionHead{};
    if (head.is) {
      if (sawData && !inSection) {
        errors.push_back({lineNumber, "a processor section after CPUID lines that belong to none"});
      }
      sections.push_back({head.number, lineNumber, {}});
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
    addData(*data);
  }
  if (!sawData && errors.size() == errorsBefore) errors.push_back({0, "the dump holds no CPUID lines"});

  // A heading without register lines (a summary's list of processors, a processor the
  // tool could not read) is no processor.
  std::erase_if(sections, [](const Section& s) { return s.leaves.empty(); });
  // The heads' numbers order the processors where every section has one; a number
  // given twice would count one processor twice.
  const bool numbered =
      std::all_of(sections.begin(), sections.end(), [](const Section& s) { return s.number.has_value(); });
  if (numbered) {
    std::stable_sort(sections.begin(), sections.end(),
                     [](const Section& a, const Section& b) { return *a.number < *b.number; });
    for (std::size_t i = 1; i < sections.size(); ++i) {
      if (*sections[i].number != *sections[i - 1].number) continue;
      const Section& first = sections[i - 1].line < sections[i].line ? sections[i - 1] : sections[i];
      const Section& again = sections[i - 1].line < sections[i].line ? sections[i] : sections[i - 1];
      errors.push_back({again.line, "processor " + std::to_string(*again.number) +
                                        " has a second section (the first starts at line " +
                                        std::to_string(first.line) + ")"});
    }
  }
  dump.processors_.reserve(sections.size());
  for (Section& section : sections) {
    auto& leaves = section.leaves;
    // A leaf recorded twice keeps its last line.
    std::stable_sort(leaves.begin(), leaves.end(),
                     [](const Entry& a, const Entry& b) { return a.key < b.key; });
    auto last = std::unique(leaves.rbegin(), leaves.rend(),
                            [](const Entry& a, const Entry& b) { return a.key == b.key; });
    leaves.erase(leaves.begin(), last.base());
    dump.processors_.push_back(std::move(leaves));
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
