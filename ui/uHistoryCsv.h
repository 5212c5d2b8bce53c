#pragma once
// The chart's history as a CSV file: what each sample still in the chart showed. Plain
// RFC 4180 text in UTF-8 — comma between fields, dot as the decimal mark, CR LF after each
// row — whatever the user's locale, so that a file reads the same in every spreadsheet and
// script it is handed to. Portable; uHistoryCsv_win.h puts the file on the disk.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

// A local date and time with its offset from UTC, to the second.
struct HistoryTime {
  int Year = 1970, Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0;
  int UtcOffsetMinutes = 0;
};

struct HistoryRow {
  HistoryTime Time;                               // local; filled when the file is written
  std::chrono::system_clock::time_point When{};   // when the sample was presented
  double TotalLoad = 0;             // per cent
  std::vector<double> Processors;   // per cent, the processors the chart shows
  double MemoryLoad = -1;           // per cent used; below 0 when memory is not shown
  double ClockMhz = 0;              // 0 when unknown
  std::string TopProcess;           // UTF-8; the busiest process when it was known
};

// The samples the chart still shows, oldest first, at most `capacity`.
class THistoryLog {
 public:
  void SetCapacity(std::size_t capacity);
  void Add(HistoryRow row);
  void Clear() { rows_.clear(); }
  const std::deque<HistoryRow>& Rows() const { return rows_; }

 private:
  std::size_t capacity_ = 1;
  std::deque<HistoryRow> rows_;
};

// "2026-12-25T15:50:51+01:00".
std::string IsoLocalTime(const HistoryTime& t);
// A field as CSV writes it: quoted when it holds a comma, a quote, CR or LF, with each
// quote doubled.
std::string CsvField(std::string_view text);
// The whole file: a header row, then one row per sample. `processorNames` head the
// processor columns ("CPU 1" ...); the memory and busiest-process columns are present
// when any row has them.
std::string HistoryCsv(const std::deque<HistoryRow>& rows,
                       const std::vector<std::string>& processorNames);
// "Zembra-history-20261225-155051.csv"
std::string HistoryFileName(const HistoryTime& t);
