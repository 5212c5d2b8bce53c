#pragma once
// The performance-data block parser: a byte buffer in, counter values out. Every offset
// and length read from the block is checked against the bytes the system returned; a
// truncated block or one whose links point outside it reads like a block without the
// object or its counter. Portable, without state; the load meter (uPerfLib.h) and the
// clock-speed readings use it.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

inline constexpr std::uint32_t kProcessorObjectIndex = 238;  // "Processor"
inline constexpr std::uint32_t kIdleTimeCounterIndex = 6;    // its idle-time counter

// ---------------------------------------------------------------------------------------
// Performance-data parser

enum class PerfParseResult { Ok, NoProcessorObject, NoIdleCounter };

// What ParsePerfData found in a block.
struct PerfParsed {
  std::int32_t NumInstances = 0;  // NumInstances of the "Processor" object
  std::int64_t SampleTime = 0;    // block SystemTime, 100-ns units since 1601-01-01 UTC
};

// Parses the `length` bytes at `block`. `instanceCount` instances are read into `values`
// (room for `instanceCount`); a negative `instanceCount` means "as many as the object
// has" (then pass values = nullptr to only look). Nothing is written to `values` unless
// the whole walk succeeds. A block whose records do not fit in `length`, or whose object
// has fewer instance records inside the block than asked for, gives NoProcessorObject
// (object records broken) or NoIdleCounter (counter definitions or instances broken).
PerfParseResult ParsePerfData(const std::uint8_t* block, std::size_t length,
                              std::int32_t instanceCount, std::int64_t* values,
                              PerfParsed& parsed);

// The "Processor Information" object (systems with processor groups): its instances are
// named "group,number" for each processor, "group,_Total" for each group and "_Total" for
// all, and its counter 6 is the same idle-time counter. The object's title index is the
// one the system gave it (kept in its counter names, not fixed).
inline constexpr const char16_t* kProcessorInformationName = u"Processor Information";

// One processor's value while its place is sorted out: group << 16 | number.
struct PerfProcessorValue {
  std::uint32_t Key = 0;
  std::int64_t Value = 0;
};

// Parses the "Processor Information" object of title index `objectIndex` in a block:
// writes `processors` values of the processors, group 0 first and by number within a
// group, then the value of "_Total" (room for processors + 1); the per-group totals are
// passed over. A negative `processors` only counts (values may be null); either way
// parsed.NumInstances is the processors found plus the one total. A block without the
// object gives NoProcessorObject; broken records, an instance name that is none of the
// three forms, a processor named twice, no "_Total", or another number of processors
// than asked for give NoIdleCounter. `work` is the caller's scratch, kept between calls
// so that a reading allocates nothing once it has grown.
PerfParseResult ParseProcessorInformation(const std::uint8_t* block, std::size_t length,
                                          std::uint32_t objectIndex, std::int32_t processors,
                                          std::int64_t* values,
                                          std::vector<PerfProcessorValue>& work,
                                          PerfParsed& parsed);

// The title index that the system's counter names (pairs of zero-terminated texts, index
// then name, as HKEY_PERFORMANCE_TEXT's "Counter" value lists them) give `name`; 0 when
// they do not list it.
std::uint32_t PerfTitleIndexOf(const char16_t* names, std::size_t chars, std::u16string_view name);

// 1970-01-01 in the system's time base: 100-ns units since 1601-01-01 UTC.
inline constexpr std::int64_t kUnixEpochIn100ns = 116444736000000000LL;

// Calendar conversion of a SYSTEMTIME-like UTC date to 100-ns units since 1601-01-01;
// false when a field is out of range.
bool SystemTimeTo100ns(std::uint16_t year, std::uint16_t month, std::uint16_t day,
                       std::uint16_t hour, std::uint16_t minute, std::uint16_t second,
                       std::uint16_t milliseconds, std::int64_t& result);
