#pragma once
// The processor report as one JSON document, for scripts and inventories:
//   {"pages": [{"tag": 90, "path": "Processor Count",
//               "rows": [{"property": "Available processors", "value": 4}, ...]}, ...]}
// Pages in report order, rows in page order. A value is typed by what it shows: the
// Yes/No texts are booleans, a whole decimal number is a number, every other value (sizes
// with their unit, hexadecimal commands, names) a string. Every text passes through
// PrintableText first, so the document is plain, valid UTF-8 JSON.

#include <string>

#include "cpuinfo/uCpuReport.h"

namespace cx {

std::string FormatReportJson(const CpuReport& report);

}  // namespace cx
