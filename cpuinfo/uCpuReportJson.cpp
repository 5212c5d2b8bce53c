#include "cpuinfo/uCpuReportJson.h"

namespace cx {
namespace {

std::string Quoted(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (char c : PrintableText(text)) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      out += "\\u00";
      out += kHex[u >> 4];
      out += kHex[u & 0xF];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The row's type decides, never the look of its text: a brand "Yes" stays a string.
// Sizes are exact numbers of bytes, speeds whole MHz, shares whole per cent.
std::string Value(const ReportRow& row) {
  switch (row.kind) {
    case InfoValueKind::Flag: return row.number != 0 ? "true" : "false";
    case InfoValueKind::Count:
    case InfoValueKind::Size:
    case InfoValueKind::Speed:
    case InfoValueKind::Percent: return std::to_string(row.number);
    case InfoValueKind::Text: break;
  }
  return Quoted(row.value);
}

}  // namespace

std::string FormatReportJson(const CpuReport& report) {
  std::string out = "{\n  \"pages\": [";
  for (size_t i = 0; i < report.pages.size(); ++i) {
    const ReportPage& page = report.pages[i];
    out += i == 0 ? "\n" : ",\n";
    out += "    {\"tag\": " + std::to_string(page.tag) + ", \"path\": " + Quoted(page.path) + ", \"rows\": [";
    for (size_t r = 0; r < page.rows.size(); ++r) {
      const ReportRow& row = page.rows[r];
      out += r == 0 ? "\n" : ",\n";
      out += "      {\"property\": " + Quoted(row.property) + ", \"value\": " + Value(row) + "}";
    }
    out += page.rows.empty() ? "]}" : "\n    ]}";
  }
  out += report.pages.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return out;
}

}  // namespace cx
