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

// A whole decimal number as JSON writes one: no sign, no leading zero, and short
// enough that every reader keeps it exact.
bool IsWholeNumber(std::string_view value) {
  if (value.empty() || value.size() > 15 || (value.size() > 1 && value[0] == '0')) return false;
  for (char c : value)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string Value(const std::string& value) {
  if (value == CpuText(IDS_CPU_YES)) return "true";
  if (value == CpuText(IDS_CPU_NO)) return "false";
  if (IsWholeNumber(value)) return value;
  return Quoted(value);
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
      out += "      {\"property\": " + Quoted(row.property) + ", \"value\": " + Value(row.value) + "}";
    }
    out += page.rows.empty() ? "]}" : "\n    ]}";
  }
  out += report.pages.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return out;
}

}  // namespace cx
