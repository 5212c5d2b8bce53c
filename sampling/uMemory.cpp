#include "sampling/uMemory.h"

#include <cmath>
#include <cstdio>

#include "sampling/uThreads.h"

void ApplyMemoryStatus(const MemoryStatus& status, ResourceSample& sample) {
  const auto total = static_cast<long double>(static_cast<std::int64_t>(status.Total));
  const auto available = static_cast<long double>(static_cast<std::int64_t>(status.Available));
  sample.UsedMemoryMB = static_cast<double>((total - available) / kBytesPerMB);
  // A total of 0 cannot be divided by; it reads as nothing used rather than "nan %".
  sample.MemoryLoad = total == 0 ? 0.0 : static_cast<double>((1.0L - available / total) * 100.0L);
  sample.TotalMemoryMB = static_cast<double>(total / kBytesPerMB);
}

std::string FormatGroupedInteger(std::int64_t value, char separator) {
  const std::string digits = std::to_string(value);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  const std::size_t n = digits.size();
  for (std::size_t i = 0; i < n; ++i) {
    // A separator before every third digit from the right, with a digit to its left.
    const std::size_t fromRight = n - i;
    if (i > 0 && fromRight % 3 == 0 && digits[i - 1] != '-') out += separator;
    out += digits[i];
  }
  return out;
}

std::string FormatFixed2(double value, std::string_view decimalSeparator) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", value);
  std::string s = buf;
  const std::size_t dot = s.find('.');
  if (dot != std::string::npos) s.replace(dot, 1, decimalSeparator);
  return s;
}

std::string FormatMemoryReadout(const ResourceSample& sample, bool memoryAsPercentage,
                                bool showFreeMemory, std::string_view decimalSeparator) {
  if (memoryAsPercentage) {
    const double percent = showFreeMemory ? 100.0 - sample.MemoryLoad : sample.MemoryLoad;
    return FormatFixed2(percent, decimalSeparator) + " %";
  }
  const double mb = showFreeMemory ? sample.TotalMemoryMB - sample.UsedMemoryMB : sample.UsedMemoryMB;
  return FormatGroupedInteger(static_cast<std::int64_t>(std::nearbyint(mb))) + " MB";
}
