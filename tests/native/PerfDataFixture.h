#pragma once
// Builds performance-data blocks laid out like the system's records (32-bit layout,
// little-endian), and a platform that serves them, for the load meter's tests and
// benchmarks.

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "sampling/uPerfLib.h"

namespace fixture {

inline void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void Put64(std::vector<std::uint8_t>& b, std::size_t at, std::int64_t v) {
  Put32(b, at, static_cast<std::uint32_t>(v));
  Put32(b, at + 4, static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) >> 32));
}

struct Time {
  std::uint16_t Year = 2024, Month = 5, Day = 17, Hour = 12, Minute = 0, Second = 0, Ms = 0;
};

struct Object {
  std::uint32_t TitleIndex = kProcessorObjectIndex;
  std::vector<std::uint32_t> Counters{kIdleTimeCounterIndex};  // title index of each counter
  std::vector<std::int64_t> Instances;  // counter j of instance i holds Instances[i] + j
  // Instance names (UTF-16, as the system writes them), one per instance, or none.
  std::vector<std::u16string> Names = {};
};

struct Block {
  std::vector<std::uint8_t> Bytes;
  std::vector<std::size_t> ObjectAt;    // offset of each object record
  std::vector<std::size_t> InstanceAt;  // offsets of the instances of the last object built
  std::size_t SystemTimeAt = 36;
  std::vector<std::size_t> CounterBlockAt;  // of the same instances
  std::size_t ValueAt(std::size_t instance, std::size_t counter = 0) const {
    return CounterBlockAt[instance] + 8 + 8 * counter;
  }
  static constexpr std::size_t kInstanceLength = 32;  // 24-byte record + a short name
};

constexpr std::size_t kDataHeader = 64;
constexpr std::size_t kObjectHeader = 64;
constexpr std::size_t kCounterDef = 40;

inline void SetTime(Block& block, const Time& t) {
  const std::size_t at = block.SystemTimeAt;
  Put16(block.Bytes, at, t.Year);
  Put16(block.Bytes, at + 2, t.Month);
  Put16(block.Bytes, at + 4, 0);
  Put16(block.Bytes, at + 6, t.Day);
  Put16(block.Bytes, at + 8, t.Hour);
  Put16(block.Bytes, at + 10, t.Minute);
  Put16(block.Bytes, at + 12, t.Second);
  Put16(block.Bytes, at + 14, t.Ms);
}

inline Block Build(const std::vector<Object>& objects, const Time& time = {},
                   std::size_t padding = 0) {
  Block block;
  auto& b = block.Bytes;
  b.assign(kDataHeader, 0);
  std::memcpy(b.data(), "P\0E\0R\0F\0", 8);
  Put32(b, 8, 1);
  Put32(b, 24, kDataHeader);
  Put32(b, 28, static_cast<std::uint32_t>(objects.size()));
  SetTime(block, time);
  for (const Object& o : objects) {
    const std::size_t start = b.size();
    block.ObjectAt.push_back(start);
    const std::size_t nc = o.Counters.size();
    const std::size_t definitionLength = kObjectHeader + nc * kCounterDef;
    const std::size_t counterBlock = 8 + 8 * nc;
    // A named instance's record holds its name after the 24 fixed bytes, padded to 8.
    auto instanceLength = [&o](std::size_t i) {
      if (o.Names.empty()) return Block::kInstanceLength;
      return (24 + 2 * (o.Names[i].size() + 1) + 7) / 8 * 8;
    };
    std::size_t total = definitionLength;
    for (std::size_t i = 0; i < o.Instances.size(); ++i) total += instanceLength(i) + counterBlock;
    b.resize(start + total, 0);
    Put32(b, start + 0, static_cast<std::uint32_t>(total));
    Put32(b, start + 4, static_cast<std::uint32_t>(definitionLength));
    Put32(b, start + 8, kObjectHeader);
    Put32(b, start + 12, o.TitleIndex);
    Put32(b, start + 32, static_cast<std::uint32_t>(nc));
    Put32(b, start + 40, static_cast<std::uint32_t>(o.Instances.size()));
    for (std::size_t j = 0; j < nc; ++j) {
      const std::size_t def = start + kObjectHeader + j * kCounterDef;
      Put32(b, def + 0, kCounterDef);
      Put32(b, def + 4, o.Counters[j]);
      Put32(b, def + 36, static_cast<std::uint32_t>(8 + 8 * j));
    }
    block.InstanceAt.clear();
    block.CounterBlockAt.clear();
    std::size_t inst = start + definitionLength;
    for (std::size_t i = 0; i < o.Instances.size(); ++i) {
      block.InstanceAt.push_back(inst);
      const std::size_t length = instanceLength(i);
      Put32(b, inst, static_cast<std::uint32_t>(length));
      if (!o.Names.empty()) {
        Put32(b, inst + 16, 24);
        Put32(b, inst + 20, static_cast<std::uint32_t>(2 * (o.Names[i].size() + 1)));
        for (std::size_t c = 0; c < o.Names[i].size(); ++c)
          Put16(b, inst + 24 + 2 * c, static_cast<std::uint16_t>(o.Names[i][c]));
      }
      const std::size_t cb = inst + length;
      block.CounterBlockAt.push_back(cb);
      Put32(b, cb, static_cast<std::uint32_t>(counterBlock));
      for (std::size_t j = 0; j < nc; ++j) Put64(b, cb + 8 + 8 * j, o.Instances[i] + static_cast<std::int64_t>(j));
      inst = cb + counterBlock;
    }
  }
  b.resize(b.size() + padding, 0);
  Put32(b, 20, static_cast<std::uint32_t>(b.size()));
  return block;
}

// A platform whose answers the test scripts. The performance-data query answers
// ERROR_MORE_DATA while the buffer is smaller than the block, as the system does.
class FakePlatform : public IPerfPlatform {
 public:
  struct Answer {
    long Rc = kErrorSuccess;
    std::vector<std::uint8_t> Bytes;
  };
  OsVersion Version{2, 5, 1};
  bool VersionFails = false;
  std::deque<Answer> Answers;  // one per collection; the last one repeats
  std::vector<std::uint32_t> RequestedSizes;
  int PerfQueries = 0;

  // Processor-information source: -1 count = unavailable.
  std::vector<std::int64_t> Idle;
  std::int64_t IdleTime = 0;
  bool IdleAvailable = false;
  // The busy time of all processors the idle-times source reports beside them, where it
  // counts one (BusyCounted).
  bool BusyCounted = false;
  std::int64_t Busy = 0;
  int IdleQueries = 0;

  // Processor groups: every processor of the system (-1 = unknown), and the "Processor
  // Information" object (index 0 = none) with its answers, as Answers.
  std::int32_t AllProcessors = -1;
  std::uint32_t InformationIndex = 0;
  std::deque<Answer> InformationAnswers;
  int InformationQueries = 0;

  // 9x statistics.
  bool StartOpens = true, StatDataOpens = true;
  std::uint32_t Usage = 0;
  int Stops = 0;

  bool QueryVersion(OsVersion& v) override {
    if (VersionFails) return false;
    v = Version;
    return true;
  }
  long QueryPerformanceData(std::uint8_t* buffer, std::uint32_t size,
                            std::uint32_t& returned) override {
    RequestedSizes.push_back(size);
    if (Answers.empty()) return 2;
    const Answer& a = Answers.front();
    if (a.Rc != kErrorSuccess) {
      NextAnswer();
      return a.Rc;
    }
    if (a.Bytes.size() > size) return kErrorMoreData;
    if (!a.Bytes.empty()) std::memcpy(buffer, a.Bytes.data(), a.Bytes.size());  // no null source
    returned = static_cast<std::uint32_t>(a.Bytes.size());
    ++PerfQueries;
    NextAnswer();
    return kErrorSuccess;
  }
  std::int32_t QueryProcessorIdleTimes(std::int64_t* idle, std::int32_t capacity,
                                       std::int64_t& sampleTime) override {
    ++IdleQueries;
    if (!IdleAvailable) return -1;
    for (std::int32_t i = 0; i < capacity && i < static_cast<std::int32_t>(Idle.size()); ++i) idle[i] = Idle[i];
    sampleTime = IdleTime;
    return static_cast<std::int32_t>(Idle.size());
  }
  bool LatestBusyTime(std::int64_t& busy) override {
    busy = Busy;
    return BusyCounted;
  }
  std::int32_t AllProcessorCount() override { return AllProcessors; }
  std::uint32_t ProcessorInformationIndex() override { return InformationIndex; }
  long QueryProcessorInformationData(std::uint8_t* buffer, std::uint32_t size,
                                     std::uint32_t& returned) override {
    ++InformationQueries;
    if (InformationAnswers.empty()) return 2;
    const Answer a = InformationAnswers.front();
    if (a.Rc == kErrorSuccess && a.Bytes.size() > size) return kErrorMoreData;
    if (InformationAnswers.size() > 1) InformationAnswers.pop_front();
    if (a.Rc != kErrorSuccess) return a.Rc;
    if (!a.Bytes.empty()) std::memcpy(buffer, a.Bytes.data(), a.Bytes.size());  // no null source
    returned = static_cast<std::uint32_t>(a.Bytes.size());
    return kErrorSuccess;
  }
  bool StartLegacyStatistics(std::uint32_t& usage) override {
    usage = Usage;
    return StartOpens;
  }
  bool OpenLegacyStatData() override { return StatDataOpens; }
  std::uint32_t ReadLegacyUsage() override { return Usage; }
  void StopLegacyStatistics() override { ++Stops; }

 private:
  void NextAnswer() {
    if (Answers.size() > 1) Answers.pop_front();
  }
};

}  // namespace fixture
