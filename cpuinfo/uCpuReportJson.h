#pragma once
// The processor report as one JSON document, for scripts and inventories:
//   {"pages": [{"tag": 90, "path": "Processor Count",
//               "rows": [{"property": "Available processors", "value": 4}, ...]}, ...]}
// Pages in report order, rows in page order. A value is typed by what the row is
// (InfoValueKind), never by how its text looks: flags are booleans, counts numbers,
// sizes exact numbers of bytes (1310720 where the text says "1.3 Mb"), speeds whole MHz
// (4392 for "4,392 Mhz"), shares whole per cent (183 for "183 %"), every other value
// (hexadecimal commands, names, a brand "Yes" or "1234") a string. Every text passes
// through PrintableText first, so the document is plain, valid UTF-8 JSON.

#include <string>

#include "cpuinfo/uCpuReport.h"

namespace cx {

std::string FormatReportJson(const CpuReport& report);

}  // namespace cx
