#pragma once
// The texts of the statistics window, computed from one copy of the running statistics.

#include <array>
#include <cstdint>
#include <string>

// The translatable words the texts use (resource strings on Windows).
struct StatisticsWords {
  std::string MB = "MB";
  std::string Secs = "secs";
  std::string Mins = "mins";
  std::string Hours = "hours";
  std::string Seconds = "s";
  // The words for one: "1 min 1 sec", not "1 mins 1 secs".
  std::string Sec = "sec";
  std::string Min = "min";
  std::string Hour = "hour";
};

struct LocalDateTime {
  int Year = 0, Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0;  // Month 1..12
};

// What a refresh reads: the monitor's statistics record, copied.
struct StatisticsFigures {
  std::uint32_t SampleCount = 0;
  double CpuMin = 0, CpuAverage = 0, CpuMax = 0;
  double MemoryMin = 0, MemoryAverage = 0, MemoryMax = 0;
  double TotalMemoryMB = 0;
  bool UtilityMeasure = false;  // the loads are "% Processor Utility", else busy time
  LocalDateTime StartTime;
  std::uint32_t StartTick = 0;
};

struct StatisticsTexts {
  std::string CpuMax, CpuAverage, CpuMin;
  std::string MemoryMax, MemoryAverage, MemoryMin;
  std::string Samples, Rate;
  std::string TimeRunning, TimeStarted;
};

// Whole seconds since startTick; the tick difference wraps at 2^32 like the tick count,
// and the division rounds halves to even.
std::uint32_t SecondsSince(std::uint32_t nowTick, std::uint32_t startTick);

std::string FormatCpuStatistic(double load);                                           // "12.50 %"
std::string FormatMemoryStatistic(double load, double totalMB, const std::string& mb);  // "37.5 %  (3,072 MB)"
std::string FormatRunningTime(std::uint32_t secs, const StatisticsWords& words);  // "2 hours 7 secs"
// A peak's length as a clock shows it, short enough for a column: "0:07", "12:05", "2:03:04".
std::string FormatPeakDuration(std::uint32_t secs);
std::string FormatSampleRate(std::uint32_t secs, std::uint32_t samples, const std::string& s);  // "0.500 s" / "--"
// "dd mmm yyyy, hh:mm:ss" with the locale's short month names (index 0 = January).
std::string FormatStartTime(const LocalDateTime& t, const std::array<std::string, 12>& shortMonths);

StatisticsTexts FormatStatistics(const StatisticsFigures& s, std::uint32_t nowTick,
                                 const std::array<std::string, 12>& shortMonths,
                                 const StatisticsWords& words);
// Every label of the window when there is no monitor to read.
StatisticsTexts UnknownStatistics();
