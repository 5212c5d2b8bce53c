#pragma once
// Register sources that hold their data: a map from (processor, command, sub-leaf) to
// the four registers, for dumps and fixtures; and a fixed system and fixed timers that
// give what they were told and record the affinity calls.

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "cpuinfo/cxCpuSource.h"

namespace cx {

// What a command the map lacks reads as zeros (so does a processor it lacks), as a
// leaf past the maximum does.
class TCpuRegisterMap final : public ICpuRegisterSource {
 public:
  void Set(uint32_t processor, uint32_t command, uint32_t subLeaf, const CpuidRegisters& registers) {
    map_[{processor, command, subLeaf}] = registers;
  }
  void Set(uint32_t processor, uint32_t command, const CpuidRegisters& registers) {
    Set(processor, command, 0, registers);
  }
  bool Has(uint32_t processor, uint32_t command, uint32_t subLeaf = 0) const {
    return map_.count({processor, command, subLeaf}) != 0;
  }
  // Number of processors with at least one command.
  uint32_t ProcessorCount() const;

  CpuidRegisters Execute(uint32_t processor, uint32_t command, uint32_t subLeaf, int32_t repeats) override;

  // Every execution while recording is on (it is off by default, so that a dump read
  // over and over does not grow), for tests that follow what was run.
  void RecordCalls(bool on) { record_ = on; }
  struct Call {
    uint32_t processor;
    uint32_t command;
    uint32_t subLeaf;
    int32_t repeats;
  };
  const std::vector<Call>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }

 private:
  std::map<std::tuple<uint32_t, uint32_t, uint32_t>, CpuidRegisters> map_;
  std::vector<Call> calls_;
  bool record_ = false;
};

class TFixedCpuSystem final : public ICpuSystem {
 public:
  explicit TFixedCpuSystem(uint32_t processorCount, bool canSetAffinity = true, uint32_t mask = 0)
      : count_(processorCount), canSet_(canSetAffinity), mask_(mask ? mask : LowMask(processorCount)) {}
  uint32_t ProcessorCount() override { return count_; }
  uint32_t GetProcessAffinityMask() override { return mask_; }
  bool CanSetProcessAffinity() override { return canSet_; }
  void SetProcessAffinityMask(uint32_t mask) override {
    mask_ = mask;
    sets_.push_back(mask);
  }
  void RestoreProcessAffinityMask(uint32_t saved) override { SetProcessAffinityMask(saved); }
  void GiveUpTimeSlice() override { ++yields_; }

  uint32_t CurrentMask() const { return mask_; }
  const std::vector<uint32_t>& MaskCalls() const { return sets_; }  // pins and restores in order
  int Yields() const { return yields_; }

 private:
  static uint32_t LowMask(uint32_t n) { return n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1u; }
  uint32_t count_;
  bool canSet_;
  uint32_t mask_;
  std::vector<uint32_t> sets_;
  int yields_ = 0;
};

// Timers that read back scripted values; each read advances its own sequence, the last
// value repeating. Sleep only adds to the tick count.
class TFixedCpuTimers final : public ICpuTimers {
 public:
  std::vector<uint64_t> tsc{0};
  std::vector<int64_t> counter{0};
  int64_t frequency = 0;
  uint32_t tick = 0;
  uint32_t tickStep = 1;  // added at each TickCount read
  std::vector<uint32_t> sleeps;

  uint64_t TimeStampCounter() override { return Next(tsc, tscAt_); }
  int64_t PerformanceCounter() override { return Next(counter, counterAt_); }
  int64_t PerformanceFrequency() override { return frequency; }
  uint32_t TickCount() override {
    uint32_t t = tick;
    tick += tickStep;
    return t;
  }
  void Sleep(uint32_t milliseconds) override {
    sleeps.push_back(milliseconds);
    tick += milliseconds;
  }

 private:
  template <class T>
  static T Next(const std::vector<T>& values, size_t& at) {
    if (values.empty()) return T{};
    T v = values[at < values.size() ? at : values.size() - 1];
    ++at;
    return v;
  }
  size_t tscAt_ = 0;
  size_t counterAt_ = 0;
};

}  // namespace cx
