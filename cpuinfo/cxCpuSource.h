#pragma once
// Where the CPU identification library takes its facts from: the registers of CPUID,
// the timers of the clock measurement, the processor count and the process affinity,
// the processor load.
// Each comes through an abstract seam, so that the decoding runs on fixtures and on
// dumps as well as on the live processor. A `TCpuContext` bundles the seams of one
// library instance; every library object holds a reference to its context. The live
// seams are declared in cxCpuLive.h, for the programs that install them.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace cx {

// The most processors the library reads, counts and shows: thousands, beyond the largest
// machines of today, so that a source that claims millions cannot make a report take
// memory without end. The report says so where a source has more (`ShownProcessors`).
constexpr uint32_t kMaxProcessors = 4096;

// The four registers of one CPUID execution, in this order.
struct CpuidRegisters {
  uint32_t EAX = 0;
  uint32_t EBX = 0;
  uint32_t ECX = 0;
  uint32_t EDX = 0;

  friend constexpr bool operator==(const CpuidRegisters&, const CpuidRegisters&) = default;
};

// Executes CPUID. `subLeaf` goes to ECX. With `repeats` below 1 nothing is executed and
// the result is four zeros; otherwise the command runs `repeats` times and the result is
// the registers of the last run (command 2 must be run as often as its own first result
// says). A source that has no data for a command (a fixture, a dump) gives zeros. The
// live source runs on whatever processor the caller pinned the process to; sources that
// hold several processors (dumps, fixtures) pick `processor`.
class ICpuRegisterSource {
 public:
  virtual ~ICpuRegisterSource() = default;
  virtual CpuidRegisters Execute(uint32_t processor, uint32_t command, uint32_t subLeaf,
                                 int32_t repeats) = 0;
};

// Timers of the clock measurement.
class ICpuTimers {
 public:
  virtual ~ICpuTimers() = default;
  virtual uint64_t TimeStampCounter() = 0;        // cycles since reset
  virtual int64_t PerformanceCounter() = 0;       // high-resolution counter
  virtual int64_t PerformanceFrequency() = 0;     // its counts per second; 0 when absent
  virtual uint32_t TickCount() = 0;               // milliseconds, wraps
  virtual void Sleep(uint32_t milliseconds) = 0;
  // Raises the calling thread (the measurement's own) to time-critical priority where
  // the system allows it. Timers that are not the live processor's, and systems where an
  // ordinary process may not raise it, leave it: a measurement of 200 ms or more is
  // barely disturbed by the scheduler.
  virtual void RaiseMeasurementPriority() {}
};

// The processors the system reports and the process affinity.
class ICpuSystem {
 public:
  virtual ~ICpuSystem() = default;
  virtual uint32_t ProcessorCount() = 0;
  // The process affinity mask (processors 0..31), read by a pin before it changes it.
  virtual uint32_t GetProcessAffinityMask() = 0;
  // False when the system cannot pin at all (no affinity call): then nothing is pinned.
  virtual bool CanSetProcessAffinity() = 0;
  virtual void SetProcessAffinityMask(uint32_t mask) = 0;
  // Undoes the pin whose Get read `saved`; pins are undone in reverse order. A system
  // with more processors than the mask covers puts back the whole previous set.
  virtual void RestoreProcessAffinityMask(uint32_t saved) = 0;
  // Gives up the time slice, so that the thread resumes on the processor just chosen.
  // The design calls this YieldProcessor, which Windows defines as a macro.
  virtual void GiveUpTimeSlice() = 0;
  // True for the sections someone recorded (a dump), which may be fewer than the
  // machine had: counts over them are counts of what is present, not of the machine.
  virtual bool RecordedSections() { return false; }

  // Processor groups (a system with more than 64 logical processors splits them into
  // groups of at most 64): the processors of each group, in group order; the library
  // numbers processors group 0 first. Empty where the system cannot pin a thread to a
  // processor of a group; then only the 32-bit process mask pins.
  virtual std::vector<uint32_t> ProcessorGroupSizes() { return {}; }
  // Pins the calling thread to the processors of `mask` in `group`, keeping its previous
  // group affinity for the restore that follows; false when the system refused (then
  // nothing changed and there is nothing to restore).
  virtual bool SetThreadGroupAffinity(uint16_t /*group*/, uint64_t /*mask*/) { return false; }
  // Undoes the latest group pin that succeeded; pins are undone in reverse order.
  virtual void RestoreThreadGroupAffinity() {}
};

// The processors the library reads of a system that reports `reported`: at least one,
// at most kMaxProcessors.
constexpr uint32_t ShownProcessors(uint32_t reported) {
  return reported < 1 ? 1 : reported > kMaxProcessors ? kMaxProcessors : reported;
}

// Processor `processor` (numbered group 0 first) as a group and a number in it; false
// when the groups do not hold that many processors or a group holds more than 64.
bool ProcessorGroupPlace(const std::vector<uint32_t>& groupSizes, uint32_t processor,
                         uint16_t& group, uint32_t& number);

// The load of the system's processors, as the program's load meter reads it (the one
// meter of the process, shared with whoever else collects). Each call collects once; a
// fraction is the share of wall time a processor was busy since the meter's previous
// collection by anyone, not clamped. Both raise the meter's own error when the system's
// counters cannot be read.
class ICpuLoad {
 public:
  virtual ~ICpuLoad() = default;
  // The fraction of `processor`; raises the meter's error for one it does not know.
  virtual double CollectFraction(uint32_t processor) = 0;
  // The fraction of every instance the meter knows, in its order; none when the
  // collection was a stalled one (the counters stood still while time passed).
  virtual std::vector<double> CollectFractions() = 0;
};

class TCpuContext;
using CpuContextRef = std::shared_ptr<const TCpuContext>;

// The seams of one library instance and its multi-processor flag (fixed at creation:
// true when the system reports more than one processor; only then is anything pinned).
// The load is optional: a dump or a fixture has none to read.
class TCpuContext {
 public:
  TCpuContext(std::shared_ptr<ICpuRegisterSource> registers, std::shared_ptr<ICpuTimers> timers,
              std::shared_ptr<ICpuSystem> system, std::shared_ptr<ICpuLoad> load = nullptr);

  ICpuRegisterSource& Registers() const { return *registers_; }
  ICpuTimers& Timers() const { return *timers_; }
  ICpuSystem& System() const { return *system_; }
  ICpuLoad* Load() const { return load_.get(); }  // null when there is none
  bool MultiProcessor() const { return multiProcessor_; }

  // The level-2 cache size of a processor in bytes, which the Intel name rules need.
  // The cache layer installs it; without it every processor reads as having none.
  using Level2SizeFn = std::function<uint32_t(const CpuContextRef& context, uint32_t processor)>;
  void SetLevel2Size(Level2SizeFn fn) { level2Size_ = std::move(fn); }
  uint32_t Level2Size(const CpuContextRef& self, uint32_t processor) const {
    return level2Size_ ? level2Size_(self, processor) : 0;
  }

 private:
  std::shared_ptr<ICpuRegisterSource> registers_;
  std::shared_ptr<ICpuTimers> timers_;
  std::shared_ptr<ICpuSystem> system_;
  std::shared_ptr<ICpuLoad> load_;
  bool multiProcessor_;
  Level2SizeFn level2Size_;
};

}  // namespace cx
