#pragma once
// Memory figures of a sample and the texts that show them. Portable; the system query
// (ReadMemoryStatus, SampleMemory) is in uMemory_win.h.

#include <cstdint>
#include <string>
#include <string_view>

struct ResourceSample;

// A memory reading in bytes; a failed reading is all bits set in both.
struct MemoryStatus {
  std::uint64_t Total = ~std::uint64_t{0};
  std::uint64_t Available = ~std::uint64_t{0};
};

inline constexpr double kBytesPerMB = 1048576.0;

// TotalMemoryMB, MemoryLoad (per cent used) and UsedMemoryMB of `sample` from a reading,
// the byte counts taken as signed 64-bit numbers. A failed reading gives 0, 0 and
// -1/1048576.
void ApplyMemoryStatus(const MemoryStatus& status, ResourceSample& sample);

// Decimal text of a non-negative whole number with `separator` between groups of three
// digits: 1234567 -> "1,234,567". The program always passes ','.
std::string FormatGroupedInteger(std::int64_t value, char separator = ',');

// The "0.00" pattern: at least one integer digit, exactly two decimals, with the given
// decimal separator (the user's locale on Windows).
std::string FormatFixed2(double value, std::string_view decimalSeparator = ".");

// The memory readout: "62.50 %", "37.50 %" (free), "5,120 MB", "3,072 MB" (free).
std::string FormatMemoryReadout(const ResourceSample& sample, bool memoryAsPercentage,
                                bool showFreeMemory, std::string_view decimalSeparator = ".");
