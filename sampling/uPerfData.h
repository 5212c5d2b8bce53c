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

// Every title index the counter names give `name` (a name may stand for several counters
// of different objects), in the order listed.
std::vector<std::uint32_t> PerfTitleIndexesOf(const char16_t* names, std::size_t chars,
                                              std::u16string_view name);

// ---------------------------------------------------------------------------------------
// Counters of the "Processor Information" object, read by their definitions

// The counter types the readers apply a formula to (winperf.h).
inline constexpr std::uint32_t kPerfCounterRawcount = 0x00010000;       // PERF_COUNTER_RAWCOUNT
inline constexpr std::uint32_t kPerfCounterLargeRawcount = 0x00010100;  // PERF_COUNTER_LARGE_RAWCOUNT
inline constexpr std::uint32_t kPerfAverageBulk = 0x40020500;           // PERF_AVERAGE_BULK
inline constexpr std::uint32_t kPerfSampleFraction = 0x20C20400;        // PERF_SAMPLE_FRACTION
inline constexpr std::uint32_t kPerfRawFraction = 0x20020400;           // PERF_RAW_FRACTION
inline constexpr std::uint32_t kPerfLargeRawFraction = 0x20020500;      // PERF_LARGE_RAW_FRACTION
inline constexpr std::uint32_t kPerfAverageBase = 0x40030402;           // PERF_AVERAGE_BASE
inline constexpr std::uint32_t kPerfSampleBase = 0x40030401;            // PERF_SAMPLE_BASE
inline constexpr std::uint32_t kPerfRawBase = 0x40030403;               // PERF_RAW_BASE
inline constexpr std::uint32_t kPerfLargeRawBase = 0x40030500;          // PERF_LARGE_RAW_BASE

// One counter value of an instance; Base is its base counter's value (the counter
// defined right after it) where its type has one, else 0.
struct PerfCounterSample {
  std::int64_t Value = 0;
  std::int64_t Base = 0;
};

// The counters asked for, by all title indexes of each one's name.
struct PerfWantedCounters {
  std::vector<std::vector<std::uint32_t>> TitleIndexes;
};

// What ReadProcessorInformationCounters found.
struct PerfCounterTable {
  // Per counter asked for: its type from its definition, 0 when the object has none of
  // its indexes, or its size is neither 4 nor 8 bytes, or its type needs a base that
  // does not follow it.
  std::vector<std::uint32_t> Types;
  std::int32_t Processors = 0;  // instances of processors; then one of "_Total"
  // [instance * Types.size() + counter]: the processors group 0 first and by number
  // within a group, "_Total" last; the per-group totals are passed over.
  std::vector<PerfCounterSample> Values;
  std::int64_t SampleTime = 0;  // block SystemTime, 100-ns units since 1601-01-01 UTC
  // Scratch, kept between calls so that a reading allocates nothing once it has grown.
  struct Place {
    std::uint32_t Offset = 0, Size = 0, BaseOffset = 0, BaseSize = 0;
  };
  std::vector<Place> Places;
  std::vector<PerfProcessorValue> Work;
  std::vector<std::uint64_t> Blocks;

  const PerfCounterSample& At(std::int32_t instance, std::size_t counter) const {
    return Values[static_cast<std::size_t>(instance) * Types.size() + counter];
  }
};

// Reads the counters `wanted` of the "Processor Information" object of title index
// `objectIndex`: every instance's values and bases into `table` (its vectors keep their
// room between calls). Every link and every value is checked against the block; on a
// result other than Ok, the table is not to be read. NoProcessorObject: no such object;
// NoIdleCounter: broken records, instance names as ParseProcessorInformation refuses
// them, or no "_Total".
PerfParseResult ReadProcessorInformationCounters(const std::uint8_t* block, std::size_t length,
                                                 std::uint32_t objectIndex,
                                                 const PerfWantedCounters& wanted,
                                                 PerfCounterTable& table);

// 1970-01-01 in the system's time base: 100-ns units since 1601-01-01 UTC.
inline constexpr std::int64_t kUnixEpochIn100ns = 116444736000000000LL;

// Calendar conversion of a SYSTEMTIME-like UTC date to 100-ns units since 1601-01-01;
// false when a field is out of range.
bool SystemTimeTo100ns(std::uint16_t year, std::uint16_t month, std::uint16_t day,
                       std::uint16_t hour, std::uint16_t minute, std::uint16_t second,
                       std::uint16_t milliseconds, std::int64_t& result);
