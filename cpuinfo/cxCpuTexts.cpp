#include "cpuinfo/cxCpuTexts.h"

#include <algorithm>
#include <array>

namespace cx {
namespace {

struct TextRow {
  uint16_t id;
  std::string_view text;
};

constexpr TextRow kRows[] = {
#define CPU_TEXT(name, id, text) {id, text},
#include "cpuinfo/cxCpuTexts.inc"
#undef CPU_TEXT
};
constexpr size_t kRowCount = std::size(kRows);

constexpr bool IdsAscend() {
  for (size_t i = 1; i < kRowCount; ++i)
    if (kRows[i - 1].id >= kRows[i].id) return false;
  return true;
}
static_assert(IdsAscend(), "cxCpuTexts.inc: ids must ascend and be unique");

// Index of the row with `id`, or kRowCount.
size_t RowIndex(uint16_t id) {
  auto it = std::lower_bound(std::begin(kRows), std::end(kRows), id,
                             [](const TextRow& r, uint16_t v) { return r.id < v; });
  if (it == std::end(kRows) || it->id != id) return kRowCount;
  return static_cast<size_t>(it - std::begin(kRows));
}

std::array<std::string, kRowCount>& Current() {
  static std::array<std::string, kRowCount> texts = [] {
    std::array<std::string, kRowCount> t;
    for (size_t i = 0; i < kRowCount; ++i) t[i] = std::string(kRows[i].text);
    return t;
  }();
  return texts;
}

CpuNumberFormat& Format() {
  static CpuNumberFormat format;
  return format;
}

}  // namespace

const std::string& CpuText(uint16_t id) {
  static const std::string kEmpty;
  size_t i = RowIndex(id);
  return i == kRowCount ? kEmpty : Current()[i];
}

std::string_view CpuDefaultText(uint16_t id) {
  size_t i = RowIndex(id);
  return i == kRowCount ? std::string_view{} : kRows[i].text;
}

void LoadCpuTexts(const std::function<std::optional<std::string>(uint16_t id)>& loader) {
  auto& texts = Current();
  for (size_t i = 0; i < kRowCount; ++i)
    if (auto t = loader(kRows[i].id)) texts[i] = std::move(*t);
}

void ResetCpuTexts() {
  auto& texts = Current();
  for (size_t i = 0; i < kRowCount; ++i) texts[i] = std::string(kRows[i].text);
}

void ForEachCpuText(const std::function<void(uint16_t id, std::string_view defaultText)>& visit) {
  for (const auto& row : kRows) visit(row.id, row.text);
}

namespace {

// The length of the well-formed UTF-8 sequence at the front of `s` and its code point;
// 0 when the first byte does not start one (stray continuation, overlong form,
// surrogate, beyond U+10FFFF, or cut short).
size_t Utf8Sequence(std::string_view s, char32_t& codePoint) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(0);
  size_t length;
  char32_t min;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, min = 0x80, codePoint = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, min = 0x800, codePoint = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, min = 0x10000, codePoint = lead & 0x07u;
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (byte(i) & 0x3Fu);
  }
  if (codePoint < min || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
  return length;
}

// C0, DEL and C1, and the bidirectional embeddings, overrides and isolates, which would
// reorder what a terminal or a window shows after them.
bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string PrintableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    char32_t c = 0;
    size_t n = Utf8Sequence(text, c);
    if (n == 0 || IsControl(c)) {
      out += '?';
      n = n == 0 ? 1 : n;
    } else {
      out.append(text.substr(0, n));
    }
    text.remove_prefix(n);
  }
  return out;
}

const CpuNumberFormat& CpuFormat() { return Format(); }

void SetCpuFormat(const CpuNumberFormat& format) { Format() = format; }

}  // namespace cx
