#pragma once
// The texts of the CPU identification library. The English texts are built in, so the
// portable build needs no resources; on Windows, library start-up replaces them with the
// STRINGTABLE of the executable (LoadCpuTextsFromResources, cxCpuTexts_win.h), which a
// translation edits.
// The rows live in cxCpuTexts.inc; their placeholders are filled by FillText.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/uFillText.h"

namespace cx {

enum CpuTextId : uint16_t {
#define CPU_TEXT(name, id, text) name = id,
#include "cpuinfo/cxCpuTexts.inc"
#undef CPU_TEXT
};

// The current text of a row (UTF-8). An id without a row gives the empty text.
const std::string& CpuText(uint16_t id);

// The built-in English text of a row; empty for an id without a row.
std::string_view CpuDefaultText(uint16_t id);

// Replaces every text for which `loader` answers; rows it does not answer keep their
// current text. Runs at library start-up, before any library object is used.
void LoadCpuTexts(const std::function<std::optional<std::string>(uint16_t id)>& loader);

// Back to the built-in English texts.
void ResetCpuTexts();

// Calls `visit` for every row in table order (ids ascending).
void ForEachCpuText(const std::function<void(uint16_t id, std::string_view defaultText)>& visit);

// `text` made safe to show: every control character (U+0000..U+001F, U+007F and
// U+0080..U+009F, TAB and line ends included, and the bidirectional controls
// U+202A..U+202E and U+2066..U+2069) and every byte that is not part of a
// well-formed UTF-8 sequence becomes '?'; all else is kept. Texts that come from the
// processor (its brand and vendor strings can hold any byte) pass through this before a
// report prints them or a window shows them, so they can neither split a row or a line
// nor send a terminal an escape sequence.
std::string PrintableText(std::string_view text);

// Separators for numbers with decimals ("%1.1n"). English by default.
struct CpuNumberFormat {
  std::string decimalSeparator = ".";
  std::string thousandsSeparator = ",";
};

const CpuNumberFormat& CpuFormat();
void SetCpuFormat(const CpuNumberFormat& format);

}  // namespace cx
