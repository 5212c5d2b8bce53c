#include "sampling/uPerfData.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// The records are little-endian whatever the host; read them byte by byte.
std::uint16_t Read16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t Read32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::int64_t Read64(const std::uint8_t* p) {
  const std::uint64_t lo = Read32(p), hi = Read32(p + 4);
  return static_cast<std::int64_t>(lo | (hi << 32));
}

// True when `width` bytes at `offset` lie inside a block of `length` bytes. Offsets are
// sums of 32-bit links, carried in 64 bits so that no sum wraps.
bool Fits(std::size_t length, std::uint64_t offset, std::uint64_t width) {
  return offset <= length && width <= length - offset;
}

// Fixed record sizes: only the fields up to these ends are read.
constexpr std::uint64_t kDataBlockRead = 52;    // PERF_DATA_BLOCK up to SystemTime
constexpr std::uint64_t kObjectRead = 44;       // PERF_OBJECT_TYPE up to NumInstances
constexpr std::uint64_t kCounterDefRead = 40;   // PERF_COUNTER_DEFINITION up to CounterOffset
constexpr std::uint64_t kLengthRead = 4;        // a ByteLength field

// Days from 1970-01-01 to year-month-day of the proleptic Gregorian calendar.
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}
constexpr std::int64_t kDays1601To1970 = -DaysFromCivil(1601, 1, 1);
static_assert(kDays1601To1970 * 864'000'000'000LL == kUnixEpochIn100ns);

bool IsLeap(unsigned y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

bool SystemTimeTo100ns(std::uint16_t year, std::uint16_t month, std::uint16_t day,
                       std::uint16_t hour, std::uint16_t minute, std::uint16_t second,
                       std::uint16_t milliseconds, std::int64_t& result) {
  static constexpr unsigned kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1601 || year > 30827 || month < 1 || month > 12 || day < 1) return false;
  const unsigned monthDays = kMonthDays[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
  if (day > monthDays || hour > 23 || minute > 59 || second > 59 || milliseconds > 999)
    return false;
  const std::int64_t days = DaysFromCivil(year, month, day) + kDays1601To1970;
  const std::int64_t ms =
      ((days * 24 + hour) * 60 + minute) * 60000 + std::int64_t{second} * 1000 + milliseconds;
  result = ms * 10000;
  return true;
}

namespace {

// Where an object's values are: its record, the idle counter's offset in each counter
// block, its instance count, and the block's time.
struct LocatedObject {
  std::uint64_t Object = 0;
  std::uint32_t CounterOffset = 0;
  std::int32_t NumInstances = 0;
  std::int64_t SampleTime = 0;
};

// The record of the object of title index `objectIndex` and the block's time.
PerfParseResult FindObject(const std::uint8_t* block, std::size_t length, std::uint32_t objectIndex,
                           std::uint64_t& at, std::int64_t& sampleTime) {
  if (block == nullptr || !Fits(length, 0, kDataBlockRead))
    return PerfParseResult::NoProcessorObject;
  const std::uint8_t* st = block + 36;
  if (!SystemTimeTo100ns(Read16(st), Read16(st + 2), Read16(st + 6), Read16(st + 8),
                         Read16(st + 10), Read16(st + 12), Read16(st + 14), sampleTime))
    return PerfParseResult::NoProcessorObject;

  // The object records.
  std::uint64_t object = Read32(block + 24);
  const std::uint32_t numObjects = Read32(block + 28);
  for (std::uint32_t i = 0; i < numObjects; ++i) {
    if (!Fits(length, object, kObjectRead)) return PerfParseResult::NoProcessorObject;
    if (Read32(block + object + 12) == objectIndex) {
      at = object;
      return PerfParseResult::Ok;
    }
    // A link of 0 leads back to this record: no other record follows it.
    const std::uint32_t next = Read32(block + object);
    if (next == 0) break;
    object += next;
  }
  return PerfParseResult::NoProcessorObject;
}

PerfParseResult LocateObject(const std::uint8_t* block, std::size_t length,
                             std::uint32_t objectIndex, LocatedObject& located) {
  std::uint64_t object = 0;
  std::int64_t sampleTime = 0;
  const PerfParseResult found = FindObject(block, length, objectIndex, object, sampleTime);
  if (found != PerfParseResult::Ok) return found;
  const std::uint8_t* obj = block + object;

  // The counter definitions.
  std::uint64_t def = object + Read32(obj + 8);
  const std::uint32_t numCounters = Read32(obj + 32);
  for (std::uint32_t i = 0; i < numCounters; ++i) {
    if (!Fits(length, def, kCounterDefRead)) return PerfParseResult::NoIdleCounter;
    if (Read32(block + def + 4) == kIdleTimeCounterIndex) {
      located.Object = object;
      located.CounterOffset = Read32(block + def + 36);
      located.NumInstances = static_cast<std::int32_t>(Read32(obj + 40));
      located.SampleTime = sampleTime;
      return PerfParseResult::Ok;
    }
    const std::uint32_t next = Read32(block + def);
    if (next == 0) break;
    def += next;
  }
  return PerfParseResult::NoIdleCounter;
}

// One instance record, its links checked: the instance start, its counter block and the
// next instance's start. False when a link leaves the block or the value its own block.
bool StepInstance(const std::uint8_t* block, std::size_t length, std::uint32_t counterOffset,
                  std::uint64_t instance, std::uint64_t& counterBlock, std::uint64_t& next) {
  if (!Fits(length, instance, kLengthRead)) return false;
  counterBlock = instance + Read32(block + instance);
  if (!Fits(length, counterBlock, kLengthRead)) return false;
  const std::uint32_t blockLength = Read32(block + counterBlock);
  // The value must lie inside its own counter block, and that inside the data.
  if (std::uint64_t{counterOffset} + 8 > blockLength || !Fits(length, counterBlock, blockLength))
    return false;
  next = counterBlock + blockLength;
  return true;
}

}  // namespace

PerfParseResult ParsePerfData(const std::uint8_t* block, std::size_t length,
                              std::int32_t instanceCount, std::int64_t* values,
                              PerfParsed& parsed) {
  LocatedObject located;
  const PerfParseResult r = LocateObject(block, length, kProcessorObjectIndex, located);
  if (r != PerfParseResult::Ok) return r;

  // The instances: a first walk checks every link, a second one reads the values, so a
  // broken block leaves `values` as it was.
  const std::int32_t count = instanceCount < 0 ? located.NumInstances : instanceCount;
  if (count < 1) return PerfParseResult::NoIdleCounter;  // a "Processor" object always has instances
  const std::uint64_t firstInstance = located.Object + Read32(block + located.Object + 4);
  for (int pass = 0; pass < (values ? 2 : 1); ++pass) {
    std::uint64_t instance = firstInstance;
    for (std::int32_t i = 0; i < count; ++i) {
      std::uint64_t counterBlock = 0, next = 0;
      if (!StepInstance(block, length, located.CounterOffset, instance, counterBlock, next))
        return PerfParseResult::NoIdleCounter;
      if (pass == 1) values[i] = Read64(block + counterBlock + located.CounterOffset);
      instance = next;
    }
  }
  parsed.NumInstances = located.NumInstances;
  parsed.SampleTime = located.SampleTime;
  return PerfParseResult::Ok;
}

namespace {

enum class InstanceKind { Processor, GroupTotal, Total, Other };

// Reads "group,number", "group,_Total" or "_Total" (UTF-16, up to its terminating zero)
// at `at`, `bytes` long; a processor's key is group << 16 | number.
InstanceKind ReadInstanceName(const std::uint8_t* at, std::uint32_t bytes, std::uint32_t& key) {
  std::string name;
  for (std::uint32_t i = 0; i + 1 < bytes; i += 2) {
    const std::uint16_t c = Read16(at + i);
    if (c == 0) break;
    if (c > 0x7F || name.size() >= 16) return InstanceKind::Other;
    name.push_back(static_cast<char>(c));
  }
  if (name == "_Total") return InstanceKind::Total;
  const std::size_t comma = name.find(',');
  auto number = [](const std::string& digits, std::uint32_t limit, std::uint32_t& value) {
    if (digits.empty() || digits.size() > 5) return false;
    value = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return value <= limit;
  };
  std::uint32_t group = 0, processor = 0;
  if (comma == std::string::npos || !number(name.substr(0, comma), 0xFFFF, group))
    return InstanceKind::Other;
  const std::string rest = name.substr(comma + 1);
  if (rest == "_Total") return InstanceKind::GroupTotal;
  if (!number(rest, 0xFFFF, processor)) return InstanceKind::Other;
  key = group << 16 | processor;
  return InstanceKind::Processor;
}

constexpr std::uint64_t kInstanceNameRead = 24;  // PERF_INSTANCE_DEFINITION up to NameLength

}  // namespace

PerfParseResult ParseProcessorInformation(const std::uint8_t* block, std::size_t length,
                                          std::uint32_t objectIndex, std::int32_t processors,
                                          std::int64_t* values,
                                          std::vector<PerfProcessorValue>& work,
                                          PerfParsed& parsed) {
  LocatedObject located;
  if (objectIndex == 0) return PerfParseResult::NoProcessorObject;
  const PerfParseResult r = LocateObject(block, length, objectIndex, located);
  if (r != PerfParseResult::Ok) return r;
  if (located.NumInstances < 2) return PerfParseResult::NoIdleCounter;

  work.clear();
  bool haveTotal = false;
  std::int64_t total = 0;
  std::uint64_t instance = located.Object + Read32(block + located.Object + 4);
  for (std::int32_t i = 0; i < located.NumInstances; ++i) {
    std::uint64_t counterBlock = 0, next = 0;
    if (!Fits(length, instance, kInstanceNameRead) ||
        !StepInstance(block, length, located.CounterOffset, instance, counterBlock, next))
      return PerfParseResult::NoIdleCounter;
    // The name lies inside its own record, before the counter block.
    const std::uint32_t nameOffset = Read32(block + instance + 16);
    const std::uint32_t nameLength = Read32(block + instance + 20);
    if (std::uint64_t{nameOffset} + nameLength > counterBlock - instance)
      return PerfParseResult::NoIdleCounter;
    std::uint32_t key = 0;
    const std::int64_t value = Read64(block + counterBlock + located.CounterOffset);
    switch (ReadInstanceName(block + instance + nameOffset, nameLength, key)) {
      case InstanceKind::Processor: work.push_back({key, value}); break;
      case InstanceKind::GroupTotal: break;
      case InstanceKind::Total:
        if (haveTotal) return PerfParseResult::NoIdleCounter;
        haveTotal = true;
        total = value;
        break;
      case InstanceKind::Other: return PerfParseResult::NoIdleCounter;
    }
    instance = next;
  }
  if (!haveTotal || work.empty()) return PerfParseResult::NoIdleCounter;
  std::sort(work.begin(), work.end(),
            [](const PerfProcessorValue& a, const PerfProcessorValue& b) { return a.Key < b.Key; });
  for (std::size_t i = 1; i < work.size(); ++i)
    if (work[i].Key == work[i - 1].Key) return PerfParseResult::NoIdleCounter;
  const auto found = static_cast<std::int32_t>(work.size());
  if (processors >= 0 && found != processors) return PerfParseResult::NoIdleCounter;
  if (values) {
    for (std::int32_t i = 0; i < found; ++i) values[i] = work[i].Value;
    values[found] = total;
  }
  parsed.NumInstances = found + 1;
  parsed.SampleTime = located.SampleTime;
  return PerfParseResult::Ok;
}

namespace {

// Calls `found` with the index of each pair of the counter names whose name is `name`
// (and whose index is a number other than 0), until it returns true.
template <class Found>
void EachTitleIndexOf(const char16_t* names, std::size_t chars, std::u16string_view name,
                      Found found) {
  std::u16string_view rest(names, names ? chars : 0);
  auto next = [&rest] {
    const std::size_t end = rest.find(u'\0');
    std::u16string_view text = rest.substr(0, end);
    rest = end == std::u16string_view::npos ? std::u16string_view{} : rest.substr(end + 1);
    return text;
  };
  while (!rest.empty()) {
    const std::u16string_view index = next(), text = next();
    if (text != name || index.empty() || index.size() > 9) continue;
    std::uint32_t value = 0;
    bool digits = true;
    for (char16_t c : index) {
      digits = digits && c >= u'0' && c <= u'9';
      value = value * 10 + static_cast<std::uint32_t>(c - u'0');
    }
    if (digits && value != 0 && found(value)) return;
  }
}

}  // namespace

std::uint32_t PerfTitleIndexOf(const char16_t* names, std::size_t chars, std::u16string_view name) {
  std::uint32_t first = 0;
  EachTitleIndexOf(names, chars, name, [&first](std::uint32_t index) {
    first = index;
    return true;
  });
  return first;
}

std::vector<std::uint32_t> PerfTitleIndexesOf(const char16_t* names, std::size_t chars,
                                              std::u16string_view name) {
  std::vector<std::uint32_t> all;
  EachTitleIndexOf(names, chars, name, [&all](std::uint32_t index) {
    all.push_back(index);
    return false;
  });
  return all;
}


namespace {

bool NeedsBase(std::uint32_t type) {
  return type == kPerfAverageBulk || type == kPerfSampleFraction || type == kPerfRawFraction ||
         type == kPerfLargeRawFraction;
}
bool IsBase(std::uint32_t type) { return (type & 0x00070000) == 0x00030000; }  // PERF_COUNTER_BASE

std::int64_t ReadSized(const std::uint8_t* p, std::uint32_t size) {
  return size == 8 ? Read64(p) : static_cast<std::int64_t>(Read32(p));
}

bool SizeKnown(std::uint32_t size) { return size == 4 || size == 8; }

}  // namespace

PerfParseResult ReadProcessorInformationCounters(const std::uint8_t* block, std::size_t length,
                                                 std::uint32_t objectIndex,
                                                 const PerfWantedCounters& wanted,
                                                 PerfCounterTable& table) {
  if (objectIndex == 0) return PerfParseResult::NoProcessorObject;
  std::uint64_t object = 0;
  std::int64_t sampleTime = 0;
  const PerfParseResult found = FindObject(block, length, objectIndex, object, sampleTime);
  if (found != PerfParseResult::Ok) return found;
  const std::uint8_t* obj = block + object;
  const auto numInstances = static_cast<std::int32_t>(Read32(obj + 40));
  const std::size_t nWanted = wanted.TitleIndexes.size();
  table.Types.assign(nWanted, 0);
  std::vector<PerfCounterTable::Place>& places = table.Places;
  places.assign(nWanted, PerfCounterTable::Place{});
  std::uint64_t def = object + Read32(obj + 8);
  const std::uint32_t numCounters = Read32(obj + 32);
  std::int64_t previousWanted = -1;  // the wanted counter defined just before, waiting for its base
  for (std::uint32_t i = 0; i < numCounters; ++i) {
    if (!Fits(length, def, kCounterDefRead)) return PerfParseResult::NoIdleCounter;
    const std::uint32_t index = Read32(block + def + 4);
    const std::uint32_t type = Read32(block + def + 28);
    const std::uint32_t size = Read32(block + def + 32);
    const std::uint32_t offset = Read32(block + def + 36);
    if (previousWanted >= 0) {
      PerfCounterTable::Place& p = places[static_cast<std::size_t>(previousWanted)];
      if (IsBase(type) && SizeKnown(size)) {
        p.BaseOffset = offset;
        p.BaseSize = size;
      } else {
        table.Types[static_cast<std::size_t>(previousWanted)] = 0;  // its base is missing
      }
      previousWanted = -1;
    }
    for (std::size_t w = 0; w < nWanted; ++w) {
      const auto& indexes = wanted.TitleIndexes[w];
      if (table.Types[w] != 0 || std::find(indexes.begin(), indexes.end(), index) == indexes.end())
        continue;
      if (!SizeKnown(size) || IsBase(type)) break;
      table.Types[w] = type;
      places[w] = {offset, size, 0, 0};
      if (NeedsBase(type)) previousWanted = static_cast<std::int64_t>(w);
      break;
    }
    const std::uint32_t next = Read32(block + def);
    if (next == 0) break;
    def += next;
  }
  if (previousWanted >= 0) table.Types[static_cast<std::size_t>(previousWanted)] = 0;

  // The instances, named as ParseProcessorInformation reads them.
  if (numInstances < 2) return PerfParseResult::NoIdleCounter;
  table.Work.clear();
  std::vector<std::uint64_t>& counterBlocks = table.Blocks;  // of each instance, in the block's order
  counterBlocks.clear();
  std::int64_t totalAt = -1;
  std::uint64_t instance = object + Read32(obj + 4);
  for (std::int32_t i = 0; i < numInstances; ++i) {
    std::uint64_t counterBlock = 0, next = 0;
    if (!Fits(length, instance, kInstanceNameRead) ||
        !StepInstance(block, length, 0, instance, counterBlock, next))
      return PerfParseResult::NoIdleCounter;
    const std::uint32_t nameOffset = Read32(block + instance + 16);
    const std::uint32_t nameLength = Read32(block + instance + 20);
    if (std::uint64_t{nameOffset} + nameLength > counterBlock - instance)
      return PerfParseResult::NoIdleCounter;
    // Every wanted value inside its own counter block.
    const std::uint32_t blockLength = Read32(block + counterBlock);
    for (std::size_t w = 0; w < nWanted; ++w) {
      if (table.Types[w] == 0) continue;
      const PerfCounterTable::Place& p = places[w];
      if (std::uint64_t{p.Offset} + p.Size > blockLength ||
          (p.BaseSize != 0 && std::uint64_t{p.BaseOffset} + p.BaseSize > blockLength))
        return PerfParseResult::NoIdleCounter;
    }
    std::uint32_t key = 0;
    switch (ReadInstanceName(block + instance + nameOffset, nameLength, key)) {
      case InstanceKind::Processor:
        table.Work.push_back({key, static_cast<std::int64_t>(counterBlocks.size())});
        break;
      case InstanceKind::GroupTotal: break;
      case InstanceKind::Total:
        if (totalAt >= 0) return PerfParseResult::NoIdleCounter;
        totalAt = static_cast<std::int64_t>(counterBlocks.size());
        break;
      case InstanceKind::Other: return PerfParseResult::NoIdleCounter;
    }
    counterBlocks.push_back(counterBlock);
    instance = next;
  }
  if (totalAt < 0 || table.Work.empty()) return PerfParseResult::NoIdleCounter;
  std::sort(table.Work.begin(), table.Work.end(),
            [](const PerfProcessorValue& a, const PerfProcessorValue& b) { return a.Key < b.Key; });
  for (std::size_t i = 1; i < table.Work.size(); ++i)
    if (table.Work[i].Key == table.Work[i - 1].Key) return PerfParseResult::NoIdleCounter;

  const auto processors = static_cast<std::int32_t>(table.Work.size());
  table.Processors = processors;
  table.Values.assign((static_cast<std::size_t>(processors) + 1) * nWanted, PerfCounterSample{});
  auto fill = [&](std::int32_t row, std::uint64_t counterBlock) {
    for (std::size_t w = 0; w < nWanted; ++w) {
      if (table.Types[w] == 0) continue;
      const PerfCounterTable::Place& p = places[w];
      PerfCounterSample& s = table.Values[static_cast<std::size_t>(row) * nWanted + w];
      s.Value = ReadSized(block + counterBlock + p.Offset, p.Size);
      s.Base = p.BaseSize != 0 ? ReadSized(block + counterBlock + p.BaseOffset, p.BaseSize) : 0;
    }
  };
  for (std::int32_t i = 0; i < processors; ++i)
    fill(i, counterBlocks[static_cast<std::size_t>(table.Work[static_cast<std::size_t>(i)].Value)]);
  fill(processors, counterBlocks[static_cast<std::size_t>(totalAt)]);
  table.SampleTime = sampleTime;
  return PerfParseResult::Ok;
}
