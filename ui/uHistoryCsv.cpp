#include "ui/uHistoryCsv.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

void THistoryLog::SetCapacity(std::size_t capacity) {
  capacity_ = std::max<std::size_t>(capacity, 1);
  while (rows_.size() > capacity_) rows_.pop_front();
}

void THistoryLog::Add(HistoryRow row) {
  while (rows_.size() >= capacity_) rows_.pop_front();
  rows_.push_back(std::move(row));
}

std::string IsoLocalTime(const HistoryTime& t) {
  const int offset = std::abs(t.UtcOffsetMinutes);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", t.Year, t.Month,
                t.Day, t.Hour, t.Minute, t.Second, t.UtcOffsetMinutes < 0 ? '-' : '+',
                offset / 60 % 100, offset % 60);
  return text;
}

std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

namespace {

std::string Number(double value, int decimals) {
  if (!std::isfinite(value)) return {};
  char text[40];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace

std::string HistoryCsv(const std::deque<HistoryRow>& rows,
                       const std::vector<std::string>& processorNames) {
  const bool memory = std::any_of(rows.begin(), rows.end(),
                                  [](const HistoryRow& r) { return r.MemoryLoad >= 0; });
  const bool top = std::any_of(rows.begin(), rows.end(),
                               [](const HistoryRow& r) { return !r.TopProcess.empty(); });
  std::string out = "Time,Total load (%)";
  for (const std::string& name : processorNames) out += "," + CsvField(name + " (%)");
  if (memory) out += ",Memory used (%)";
  out += ",Clock speed (MHz)";
  if (top) out += ",Busiest process";
  out += "\r\n";
  for (const HistoryRow& row : rows) {
    out += IsoLocalTime(row.Time);
    out += ',' + Number(row.TotalLoad, 1);
    for (std::size_t i = 0; i < processorNames.size(); ++i) {
      out += ',';
      if (i < row.Processors.size()) out += Number(row.Processors[i], 1);
    }
    if (memory) {
      out += ',';
      if (row.MemoryLoad >= 0) out += Number(row.MemoryLoad, 1);
    }
    out += ',';
    if (row.ClockMhz > 0) out += Number(row.ClockMhz, 0);
    if (top) out += ',' + CsvField(row.TopProcess);
    out += "\r\n";
  }
  return out;
}

std::string HistoryFileName(const HistoryTime& t) {
  char text[64];
  std::snprintf(text, sizeof text, "Zembra-history-%04d%02d%02d-%02d%02d%02d.csv", t.Year % 10000,
                t.Month % 100, t.Day % 100, t.Hour % 100, t.Minute % 100, t.Second % 100);
  return text;
}
