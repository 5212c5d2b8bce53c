#pragma once
// A library context over a CPUID dump: its registers per processor, as many processors
// as the dump has sections, no pinning, and a clock that reads a given speed (a dump
// carries none; without one the speed reads 0).

#include <cstdint>
#include <memory>

#include "cpuinfo/cxCpuSource.h"
#include "cpuinfo/uCpuDump.h"

namespace cx {

class TDumpRegisterSource final : public ICpuRegisterSource {
 public:
  explicit TDumpRegisterSource(std::shared_ptr<const TCpuDump> dump) : dump_(std::move(dump)) {}
  CpuidRegisters Execute(uint32_t processor, uint32_t command, uint32_t subLeaf,
                         int32_t repeats) override;

 private:
  std::shared_ptr<const TCpuDump> dump_;
};

// The processors of a dump; nothing can be pinned.
class TDumpSystem final : public ICpuSystem {
 public:
  explicit TDumpSystem(uint32_t processorCount) : count_(processorCount) {}
  uint32_t ProcessorCount() override { return count_; }
  uint32_t GetProcessAffinityMask() override { return 0; }
  bool CanSetProcessAffinity() override { return false; }
  void SetProcessAffinityMask(uint32_t) override {}
  void RestoreProcessAffinityMask(uint32_t) override {}
  void GiveUpTimeSlice() override {}
  bool RecordedSections() override { return true; }

 private:
  uint32_t count_;
};

// Timers of a machine whose time-stamp counter runs at `megahertz`: a sleep lasts one
// virtual second of the high-resolution counter (frequency 1000), whatever it asks, so
// that a measurement comes out at exactly that speed. 0 MHz reads as no counter at all.
class TFixedClockTimers final : public ICpuTimers {
 public:
  explicit TFixedClockTimers(uint32_t megahertz) : megahertz_(megahertz) {}
  uint64_t TimeStampCounter() override { return milliseconds_ * 1000ull * megahertz_; }
  int64_t PerformanceCounter() override { return megahertz_ ? static_cast<int64_t>(milliseconds_) : 0; }
  int64_t PerformanceFrequency() override { return megahertz_ ? 1000 : 0; }
  uint32_t TickCount() override { return static_cast<uint32_t>(milliseconds_); }
  void Sleep(uint32_t) override { milliseconds_ += 1000; }

 private:
  uint32_t megahertz_;
  uint64_t milliseconds_ = 0;
};

// The context of a dump, with the cache layer's level-2 size installed.
CpuContextRef MakeDumpCpuContext(std::shared_ptr<const TCpuDump> dump, uint32_t megahertz);

// A context over any seams, with the cache layer installed (tests, other sources).
CpuContextRef MakeCpuContext(std::shared_ptr<ICpuRegisterSource> registers,
                             std::shared_ptr<ICpuTimers> timers, std::shared_ptr<ICpuSystem> system,
                             std::shared_ptr<ICpuLoad> load = nullptr);

}  // namespace cx
