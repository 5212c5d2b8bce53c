#include "sampling/uPerfLib.h"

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

PerfParseResult LocateObject(const std::uint8_t* block, std::size_t length,
                             std::uint32_t objectIndex, LocatedObject& located) {
  if (block == nullptr || !Fits(length, 0, kDataBlockRead))
    return PerfParseResult::NoProcessorObject;
  const std::uint8_t* st = block + 36;
  std::int64_t sampleTime = 0;
  if (!SystemTimeTo100ns(Read16(st), Read16(st + 2), Read16(st + 6), Read16(st + 8),
                         Read16(st + 10), Read16(st + 12), Read16(st + 14), sampleTime))
    return PerfParseResult::NoProcessorObject;

  // The object records.
  std::uint64_t object = Read32(block + 24);
  const std::uint32_t numObjects = Read32(block + 28);
  bool foundObject = false;
  for (std::uint32_t i = 0; i < numObjects; ++i) {
    if (!Fits(length, object, kObjectRead)) return PerfParseResult::NoProcessorObject;
    if (Read32(block + object + 12) == objectIndex) {
      foundObject = true;
      break;
    }
    // A link of 0 leads back to this record: no other record follows it.
    const std::uint32_t next = Read32(block + object);
    if (next == 0) break;
    object += next;
  }
  if (!foundObject) return PerfParseResult::NoProcessorObject;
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

std::uint32_t PerfTitleIndexOf(const char16_t* names, std::size_t chars, std::u16string_view name) {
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
    if (digits && value != 0) return value;
  }
  return 0;
}

std::int32_t TProcessorGroupsIdle::Query(IProcessorGroupQuery& query, std::int64_t* idle,
                                         std::int32_t capacity) {
  if (groups_.empty()) {
    const std::int32_t n = query.GroupCount();
    std::int32_t total = 0;
    std::vector<std::int32_t> groups;
    for (std::int32_t g = 0; g < n; ++g) {
      const std::int32_t inGroup = query.ProcessorsInGroup(g);
      if (inGroup < 0) return -1;
      groups.push_back(inGroup);
      total += inGroup;
    }
    if (total < 1) return -1;
    groups_ = std::move(groups);
    total_ = total;
  }
  if (capacity <= 0) return total_;
  std::int32_t at = 0;
  for (std::size_t g = 0; g < groups_.size() && at < capacity; ++g) {
    const std::int32_t room = std::min(groups_[g], capacity - at);
    if (room == 0) continue;
    if (query.QueryGroupIdleTimes(static_cast<std::int32_t>(g), idle + at, room) != groups_[g])
      return -1;
    at += room;
  }
  return total_;
}

// ---------------------------------------------------------------------------------------

namespace {

[[noreturn]] void Raise(PerfParseResult r) {
  throw EqvCpuUsage(r == PerfParseResult::NoIdleCounter ? kMsgNoIdleCounter
                                                        : kMsgNoProcessorObject);
}

// The mean of n counters, without a sum that could overflow whatever a faulty source
// reports: quotients and remainders are summed apart, in unsigned arithmetic (a negative
// counter counts as its two's-complement value).
std::int64_t MeanOf(const std::int64_t* values, std::int32_t n) {
  const auto count = static_cast<std::uint64_t>(n);
  std::uint64_t quotients = 0, remainders = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const auto v = static_cast<std::uint64_t>(values[i]);
    quotients += v / count;     // the sum of the quotients is at most the largest value
    remainders += v % count;    // below n * n
  }
  return static_cast<std::int64_t>(quotients + remainders / count);
}

double ClampedPercent(double fraction) {
  double v = fraction * 100.0;
  if (!(v >= 0.0)) v = 0.0;  // negative or not a number
  if (v > 100.0) v = 100.0;
  return v;
}

}  // namespace

void TLoadMeter::InitLoadMeter() {
  instanceCount_ = -1;
  perfBuffer_.assign(kPerfBufferInitialSize, 0);
  perfDataLength_ = 0;
  versionKnown_ = false;
  EnsureVersion();
}

void TLoadMeter::EnsureVersion() {
  if (!versionKnown_) {
    OsVersion v{};
    if (!platform_.QueryVersion(v)) throw EqvCpuUsage(kMsgNoWindowsVersion);
    version_ = v;
    isNtFamily_ = v.PlatformId == 2;
    versionKnown_ = true;
  }
  if (perfBuffer_.empty()) perfBuffer_.assign(kPerfBufferInitialSize, 0);
}

void TLoadMeter::ReleaseLoadMeter() {
  if (versionKnown_ && !isNtFamily_ && legacyCollecting_) {
    legacyCollecting_ = false;
    platform_.StopLegacyStatistics();
  }
  std::vector<std::uint8_t>().swap(perfBuffer_);
  perfDataLength_ = 0;
  platform_.Release();
}

void TLoadMeter::CollectLoadSample() {
  EnsureVersion();
  if (isNtFamily_)
    CollectNt();
  else
    CollectLegacy();
}

void TLoadMeter::CollectNt() {
  switch (source_) {
    case Source::PerformanceData: {
      const PerfParseResult r = CollectFromPerformanceData();
      if (r != PerfParseResult::Ok) Raise(r);
      return;
    }
    case Source::ProcessorInformationData: {
      const PerfParseResult r = CollectFromProcessorInformationData();
      if (r != PerfParseResult::Ok) Raise(r);
      return;
    }
    case Source::ProcessorInformation:
      // A failed query keeps the previous reading, as a failed performance-data query
      // does: it is taken again, so the span to it is empty and the next good reading
      // measures from it.
      if (!CollectFromProcessorInformation()) {
        std::copy(counters_.begin(), counters_.end(), scratch_.begin());
        Commit(sampleTime_);
      }
      return;
    case Source::Undecided:
      break;
  }
  // The first collection that works decides the source for the rest of the process.
  const PerfParseResult r = CollectFromPerformanceData();
  if (r == PerfParseResult::Ok) {
    source_ = Source::PerformanceData;
    if (ProcessorObjectCoversAll()) return;
    // "Processor" lists the processors of one group: the other sources list them all,
    // so the counters start anew over one of them; without either, one group it is.
    const std::int32_t instances = instanceCount_;
    instanceCount_ = -1;
    if (CollectFromProcessorInformationData() == PerfParseResult::Ok) {
      source_ = Source::ProcessorInformationData;
      return;
    }
    instanceCount_ = -1;
    if (CollectFromProcessorInformation()) {
      source_ = Source::ProcessorInformation;
      return;
    }
    instanceCount_ = -1;
    if (CollectFromPerformanceData() == PerfParseResult::Ok && instanceCount_ == instances) return;
    Raise(PerfParseResult::NoProcessorObject);
  }
  if (CollectFromProcessorInformation()) {
    source_ = Source::ProcessorInformation;
    return;
  }
  Raise(r);
}

bool TLoadMeter::ProcessorObjectCoversAll() {
  const std::int32_t all = platform_.AllProcessorCount();
  if (all < 1) return true;  // the system does not say: nothing to compare with
  const std::int32_t listed = instanceCount_ - (IsWindows2000OrLater() ? 1 : 0);
  return all <= listed;
}

long TLoadMeter::QueryInto(bool processorInformation) {
  auto size = static_cast<std::uint32_t>(perfBuffer_.size());
  auto query = [&](std::uint32_t& returned) {
    return processorInformation
               ? platform_.QueryProcessorInformationData(perfBuffer_.data(), size, returned)
               : platform_.QueryPerformanceData(perfBuffer_.data(), size, returned);
  };
  std::uint32_t returned = 0;
  long rc = query(returned);
  while (rc == kErrorMoreData) {
    size += kPerfBufferGrowth;
    perfBuffer_.resize(size);  // keeps the content; the buffer never shrinks
    returned = 0;
    rc = query(returned);
  }
  // After a failed query the previous data is parsed again.
  if (rc == kErrorSuccess) perfDataLength_ = std::min(returned, size);
  return rc;
}

PerfParseResult TLoadMeter::CollectFromPerformanceData() {
  QueryInto(false);
  PerfParsed parsed;
  if (instanceCount_ < 0) {
    const PerfParseResult r =
        ParsePerfData(perfBuffer_.data(), perfDataLength_, -1, nullptr, parsed);
    if (r != PerfParseResult::Ok) return r;
    AllocateCounters(parsed.NumInstances);
  }
  const PerfParseResult r =
      ParsePerfData(perfBuffer_.data(), perfDataLength_, instanceCount_, scratch_.data(), parsed);
  if (r != PerfParseResult::Ok) return r;
  Commit(parsed.SampleTime);
  return PerfParseResult::Ok;
}

PerfParseResult TLoadMeter::CollectFromProcessorInformationData() {
  const std::uint32_t index = platform_.ProcessorInformationIndex();
  if (index == 0) return PerfParseResult::NoProcessorObject;
  // Before the first reading of this object, the previous data is another object's.
  if (QueryInto(true) != kErrorSuccess && instanceCount_ < 0)
    return PerfParseResult::NoProcessorObject;
  PerfParsed parsed;
  if (instanceCount_ < 0) {
    const PerfParseResult r = ParseProcessorInformation(perfBuffer_.data(), perfDataLength_, index,
                                                        -1, nullptr, sortWork_, parsed);
    if (r != PerfParseResult::Ok) return r;
    AllocateCounters(parsed.NumInstances);
  }
  // A later reading of another number of processors is refused, as one that does not
  // have the instances the first had.
  const PerfParseResult r =
      ParseProcessorInformation(perfBuffer_.data(), perfDataLength_, index, instanceCount_ - 1,
                                scratch_.data(), sortWork_, parsed);
  if (r != PerfParseResult::Ok) return r;
  Commit(parsed.SampleTime);
  return PerfParseResult::Ok;
}

bool TLoadMeter::CollectFromProcessorInformation() {
  std::int64_t sampleTime = 0;
  if (processorCount_ == 0) {
    const std::int32_t n = platform_.QueryProcessorIdleTimes(nullptr, 0, sampleTime);
    if (n < 1) return false;
    processorCount_ = n;
  }
  // Laid out as the performance data would be: one instance per processor and, from
  // Windows 2000 on, the total last.
  const bool withTotal = IsWindows2000OrLater();
  const std::int32_t instances = processorCount_ + (withTotal ? 1 : 0);
  if (instanceCount_ < 0) AllocateCounters(instances);
  if (instanceCount_ != instances) return false;
  const std::int32_t got =
      platform_.QueryProcessorIdleTimes(scratch_.data(), processorCount_, sampleTime);
  if (got != processorCount_) return false;
  if (withTotal) scratch_[processorCount_] = MeanOf(scratch_.data(), processorCount_);
  std::int64_t busy = 0;
  const bool busyKnown = platform_.LatestBusyTime(busy);
  Commit(sampleTime);
  prevBusy_ = busy_;
  busy_ = busy;
  busyKnown_ = busyKnown ? std::min(busyKnown_ + 1, 2) : 0;
  return true;
}

void TLoadMeter::AllocateCounters(std::int32_t count) {
  instanceCount_ = count;
  counters_.assign(count, 0);
  prevCounters_.assign(count, 0);
  scratch_.assign(count, 0);
  readings_ = 0;
  busyKnown_ = 0;
}

void TLoadMeter::Commit(std::int64_t sampleTime) {
  // prev <- latest, latest <- the new reading; no copy, no allocation.
  std::swap(prevCounters_, counters_);
  std::swap(counters_, scratch_);
  prevSampleTime_ = sampleTime_;
  sampleTime_ = sampleTime;
  if (readings_ < 2) ++readings_;
}

void TLoadMeter::CollectLegacy() {
  if (!legacyCollecting_) {
    std::uint32_t usage = 0;
    if (!platform_.StartLegacyStatistics(usage)) throw EqvCpuUsage(kMsgCannotStartStats);
    legacyUsage_ = usage;
    if (!platform_.OpenLegacyStatData()) throw EqvCpuUsage(kMsgCannotReadStats);
    legacyCollecting_ = true;
  }
  legacyUsage_ = platform_.ReadLegacyUsage();
}

std::int32_t TLoadMeter::LoadInstanceCount() {
  EnsureVersion();
  if (!isNtFamily_) return 1;
  if (instanceCount_ < 0) CollectLoadSample();
  return instanceCount_;
}

double TLoadMeter::LoadFraction(std::int32_t index) {
  EnsureVersion();
  if (!isNtFamily_) {
    if (index != 0) throw EqvCpuUsage(kMsgIndexOutOfBounds);
    if (!legacyCollecting_) CollectLoadSample();
    return legacyUsage_ / 100.0;
  }
  if (instanceCount_ < 0) CollectLoadSample();
  if (index < 0 || index >= instanceCount_) throw EqvCpuUsage(kMsgIndexOutOfBounds);
  if (sampleTime_ == prevSampleTime_) return 0.0;
  // Differences as signed 64-bit numbers (wrapping, never undefined), divided in
  // extended precision.
  const auto idle = static_cast<std::int64_t>(static_cast<std::uint64_t>(counters_[index]) -
                                              static_cast<std::uint64_t>(prevCounters_[index]));
  const auto wall = static_cast<std::int64_t>(static_cast<std::uint64_t>(sampleTime_) -
                                              static_cast<std::uint64_t>(prevSampleTime_));
  return static_cast<double>(1.0L - static_cast<long double>(idle) / static_cast<long double>(wall));
}

bool TLoadMeter::IsWindows2000OrLater() {
  EnsureVersion();
  return version_.PlatformId >= 2 && version_.MajorVersion >= 5;
}

std::int32_t TLoadMeter::CountProcessors() {
  std::int32_t n = LoadInstanceCount();
  if (IsWindows2000OrLater()) --n;  // the last instance is the total
  return n < 1 ? 1 : n;
}

double TLoadMeter::SampleProcessorLoads(std::int32_t n, double* loads) {
  CollectLoadSample();
  return LoadsOfLatest(n, loads);
}

bool TLoadMeter::SampleProcessorLoadsWithin(std::int32_t n, double* loads, std::int64_t min100ns,
                                            std::int64_t max100ns, double& total) {
  CollectLoadSample();
  if (!LatestIntervalWithin(min100ns, max100ns) || LatestReadingStalled()) return false;
  total = LoadsOfLatest(n, loads);
  return true;
}

bool TLoadMeter::LatestIntervalWithin(std::int64_t min100ns, std::int64_t max100ns) const {
  if (versionKnown_ && !isNtFamily_) return true;
  if (readings_ < 2) return false;
  const auto span = static_cast<std::int64_t>(static_cast<std::uint64_t>(sampleTime_) -
                                              static_cast<std::uint64_t>(prevSampleTime_));
  return span >= min100ns && span <= max100ns;
}

bool TLoadMeter::LatestReadingStalled() const {
  if (source_ != Source::ProcessorInformation || readings_ < 2 || busyKnown_ < 2) return false;
  return sampleTime_ != prevSampleTime_ && busy_ == prevBusy_ && counters_ == prevCounters_;
}

double TLoadMeter::LoadsOfLatest(std::int32_t n, double* loads) {
  if (n <= 1) return ClampedPercent(LoadFraction(0));
  double sum = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const double v = ClampedPercent(LoadFraction(i));
    loads[i] = v;
    sum += v;
  }
  return sum / n;
}

// ---------------------------------------------------------------------------------------

namespace {

// The platform of a process that installed none: it has no version to give, so the
// meter raises before it would query anything else.
class TNoPerfPlatform final : public IPerfPlatform {
 public:
  bool QueryVersion(OsVersion&) override { return false; }
  long QueryPerformanceData(std::uint8_t*, std::uint32_t, std::uint32_t& returned) override {
    returned = 0;
    return -1;
  }
  std::int32_t QueryProcessorIdleTimes(std::int64_t*, std::int32_t, std::int64_t&) override { return -1; }
  bool StartLegacyStatistics(std::uint32_t&) override { return false; }
  bool OpenLegacyStatData() override { return false; }
  std::uint32_t ReadLegacyUsage() override { return 0; }
  void StopLegacyStatistics() override {}
};

// Both under LoadMeterLock().
IPerfPlatform* installedPlatform = nullptr;
std::unique_ptr<TLoadMeter> processMeter;

TLoadMeter& ProcessMeter() {
  if (!processMeter) {
    static TNoPerfPlatform none;
    processMeter = std::make_unique<TLoadMeter>(installedPlatform ? *installedPlatform : none);
  }
  return *processMeter;
}

}  // namespace

std::recursive_mutex& LoadMeterLock() {
  static std::recursive_mutex lock;
  return lock;
}

void SetLoadMeterPlatform(IPerfPlatform& platform) {
  std::lock_guard<std::recursive_mutex> guard(LoadMeterLock());
  if (installedPlatform == &platform) return;
  if (processMeter) processMeter->ReleaseLoadMeter();
  processMeter.reset();
  installedPlatform = &platform;
}

#define ZEMBRA_METER_CALL(expr)                             \
  std::lock_guard<std::recursive_mutex> guard(LoadMeterLock()); \
  return ProcessMeter().expr

void InitLoadMeter() { ZEMBRA_METER_CALL(InitLoadMeter()); }
void ReleaseLoadMeter() { ZEMBRA_METER_CALL(ReleaseLoadMeter()); }
void CollectLoadSample() { ZEMBRA_METER_CALL(CollectLoadSample()); }
std::int32_t LoadInstanceCount() { ZEMBRA_METER_CALL(LoadInstanceCount()); }
double LoadFraction(std::int32_t index) { ZEMBRA_METER_CALL(LoadFraction(index)); }
bool IsWindows2000OrLater() { ZEMBRA_METER_CALL(IsWindows2000OrLater()); }
bool IsWindows2000OrLaterOrFalse() noexcept {
  try {
    return IsWindows2000OrLater();
  } catch (...) {
    return false;
  }
}
std::int32_t CountProcessors() { ZEMBRA_METER_CALL(CountProcessors()); }
double SampleProcessorLoads(std::int32_t n, double* loads) {
  ZEMBRA_METER_CALL(SampleProcessorLoads(n, loads));
}
bool LatestReadingStalled() { ZEMBRA_METER_CALL(LatestReadingStalled()); }
bool SampleProcessorLoadsWithin(std::int32_t n, double* loads, std::int64_t min100ns,
                                std::int64_t max100ns, double& total) {
  ZEMBRA_METER_CALL(SampleProcessorLoadsWithin(n, loads, min100ns, max100ns, total));
}

#undef ZEMBRA_METER_CALL
