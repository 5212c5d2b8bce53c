#include "ui/StatisticsFormFormat.h"

#include <cmath>
#include <cstdio>

#include "sampling/uMemory.h"


std::uint32_t SecondsSince(std::uint32_t nowTick, std::uint32_t startTick) {
  const std::uint32_t elapsed = nowTick - startTick;  // unsigned: modulo 2^32
  std::uint32_t secs = elapsed / 1000;
  const std::uint32_t rest = elapsed % 1000;
  if (rest > 500 || (rest == 500 && (secs & 1u))) ++secs;
  return secs;
}

namespace {
std::string Printf(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

std::string TwoDigits(int v) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", v);
  return buffer;
}
}  // namespace

std::string FormatCpuStatistic(double load) { return Printf("%.2f", load) + " %"; }

std::string FormatMemoryStatistic(double load, double totalMB, const std::string& mb) {
  const double megabytes = std::nearbyint(totalMB * load / 100.0);
  return Printf("%.1f", load) + " %" + "  (" +
         FormatGroupedInteger(static_cast<std::int64_t>(megabytes)) + " " + mb + ")";
}

std::string FormatRunningTime(std::uint32_t secs, const StatisticsWords& words) {
  const std::uint32_t h = secs / 3600, m = (secs % 3600) / 60, r = secs % 60;
  const auto count = [](std::uint32_t n, const std::string& one, const std::string& many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  std::string text = count(r, words.Sec, words.Secs);
  if (m > 0) text = count(m, words.Min, words.Mins) + " " + text;
  if (h > 0) text = count(h, words.Hour, words.Hours) + " " + text;
  return text;
}

std::string FormatPeakDuration(std::uint32_t secs) {
  const std::uint32_t h = secs / 3600, m = secs % 3600 / 60, r = secs % 60;
  return (h > 0 ? std::to_string(h) + ":" + TwoDigits(static_cast<int>(m)) : std::to_string(m)) + ":" +
         TwoDigits(static_cast<int>(r));
}

std::string FormatSampleRate(std::uint32_t secs, std::uint32_t samples, const std::string& s) {
  if (samples == 0) return "--";
  return Printf("%.3f", static_cast<double>(secs) / samples) + " " + s;
}

std::string FormatStartTime(const LocalDateTime& t, const std::array<std::string, 12>& shortMonths) {
  const std::string& month =
      (t.Month >= 1 && t.Month <= 12) ? shortMonths[static_cast<std::size_t>(t.Month - 1)] : "?";
  char year[16];
  std::snprintf(year, sizeof year, "%04d", t.Year);
  return TwoDigits(t.Day) + " " + month + " " + year + ", " + TwoDigits(t.Hour) + ":" +
         TwoDigits(t.Minute) + ":" + TwoDigits(t.Second);
}

StatisticsTexts FormatStatistics(const StatisticsFigures& s, std::uint32_t nowTick,
                                 const std::array<std::string, 12>& shortMonths,
                                 const StatisticsWords& words) {
  StatisticsTexts t;
  t.CpuMin = FormatCpuStatistic(s.CpuMin);
  t.CpuAverage = FormatCpuStatistic(s.CpuAverage);
  t.CpuMax = FormatCpuStatistic(s.CpuMax);
  t.MemoryMin = FormatMemoryStatistic(s.MemoryMin, s.TotalMemoryMB, words.MB);
  t.MemoryAverage = FormatMemoryStatistic(s.MemoryAverage, s.TotalMemoryMB, words.MB);
  t.MemoryMax = FormatMemoryStatistic(s.MemoryMax, s.TotalMemoryMB, words.MB);
  const std::uint32_t secs = SecondsSince(nowTick, s.StartTick);
  t.TimeStarted = FormatStartTime(s.StartTime, shortMonths);
  t.TimeRunning = FormatRunningTime(secs, words);
  t.Samples = std::to_string(s.SampleCount);
  t.Rate = FormatSampleRate(secs, s.SampleCount, words.Seconds);
  return t;
}

StatisticsTexts UnknownStatistics() {
  const std::string q = "??";
  return {q, q, q, q, q, q, q, q, q, q};
}
