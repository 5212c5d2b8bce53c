#pragma once
// CPUID access: the captured execution of one command on one processor, the pin that
// binds the process to a processor while it runs, and the three command ranges.

#include <cstdint>
#include <string>

#include "cpuinfo/cxCpuSource.h"
#include "cpuinfo/cxCpuValues.h"

namespace cx {

// The command ranges and their base commands.
enum class CpuidRange : uint8_t { Standard = 0, Extended = 1, Transmeta = 2 };

constexpr uint32_t kStandardBase = 0x00000000;
constexpr uint32_t kExtendedBase = 0x80000000;
constexpr uint32_t kTransmetaBase = 0x80860000;

constexpr uint32_t CpuidRangeBase(CpuidRange range) {
  return range == CpuidRange::Extended    ? kExtendedBase
         : range == CpuidRange::Transmeta ? kTransmetaBase
                                          : kStandardBase;
}

// The range a command is judged against: 0..3 Standard, 0x80000000..0x80000008
// Extended, 0x80860000..0x80860007 Transmeta, anything else Standard (so a command
// outside the three is practically never available).
CpuidRange CpuidRangeOf(uint32_t command);

// Highest command of a range on a processor: EAX of the range's base command.
uint32_t HighestCommand(const TCpuContext& context, uint32_t processor, CpuidRange range);

// The availability test: the highest command of the command's range is not below it.
// Pins to the processor when the instance runs on several.
bool CommandAvailable(const TCpuContext& context, uint32_t processor, uint32_t command);

class ICpuAffinity : public ICxObject {
 public:
  static constexpr Guid kIid{0x51581B4D, 0xBF14, 0x46F3, {0xBD, 0x0A, 0x40, 0xC1, 0x9E, 0x42, 0x5B, 0x9A}};
};

// Pins the process to processor `processor` from construction to the release of the
// last reference, and restores the previous affinity after. Nothing is pinned on a
// single-processor instance or without an affinity call; an index at or beyond the
// processor count pins to processor 0. Where the system has several processor groups,
// or for an index of 32 or more, the calling thread is pinned to the processor's group
// and number instead (the process mask cannot name it); where that cannot be done, such
// an index pins nothing.
class TCpuAffinity final : public Implements<ICpuAffinity> {
 public:
  TCpuAffinity(const TCpuContext& context, uint32_t processor);
  ~TCpuAffinity() override;
  TCpuAffinity(const TCpuAffinity&) = delete;
  TCpuAffinity& operator=(const TCpuAffinity&) = delete;

 private:
  ICpuSystem* system_ = nullptr;  // set when a pin was made and must be undone
  bool groupPin_ = false;          // the pin is the thread's group affinity
  uint32_t mask_ = 0;
  uint32_t saved_ = 0;
};

class ICpuid : public ICxObject {
 public:
  static constexpr Guid kIid{0xCA8D4D57, 0x6BF4, 0x4608, {0x96, 0x0D, 0x67, 0x03, 0x76, 0x60, 0x18, 0x85}};
  virtual uint32_t Processor() const = 0;
  virtual uint32_t Command() const = 0;
  virtual int32_t Repeats() const = 0;
  virtual std::string AsString() const = 0;  // AsChars of EAX, EBX, ECX, EDX (16 characters)
  virtual Ref<ICpuBoolean> Available() const = 0;  // tested anew at each call
  virtual Ref<ICpuNumber> EAX() const = 0;
  virtual Ref<ICpuNumber> EBX() const = 0;
  virtual Ref<ICpuNumber> ECX() const = 0;
  virtual Ref<ICpuNumber> EDX() const = 0;
};

// One execution of a command on a processor, taken at construction: when the command
// is not available the registers are zeros. `subLeaf` goes to ECX (commands with
// sub-leaves, such as 4, read them through it; every other command takes 0).
class TCpuid final : public Implements<ICpuid> {
 public:
  TCpuid(CpuContextRef context, uint32_t processor, uint32_t command, int32_t repeats = 1,
         uint32_t subLeaf = 0);
  uint32_t Processor() const override { return processor_; }
  uint32_t Command() const override { return command_; }
  int32_t Repeats() const override { return repeats_; }
  std::string AsString() const override;
  Ref<ICpuBoolean> Available() const override;
  Ref<ICpuNumber> EAX() const override { return MakeCpuNumber(registers_.EAX); }
  Ref<ICpuNumber> EBX() const override { return MakeCpuNumber(registers_.EBX); }
  Ref<ICpuNumber> ECX() const override { return MakeCpuNumber(registers_.ECX); }
  Ref<ICpuNumber> EDX() const override { return MakeCpuNumber(registers_.EDX); }

  const CpuidRegisters& Registers() const { return registers_; }

 private:
  CpuContextRef context_;
  uint32_t processor_;
  uint32_t command_;
  int32_t repeats_;
  CpuidRegisters registers_;
};

// The registers of one command on one processor, as TCpuid takes them (zeros when not
// available), for code that wants the four numbers and no object.
CpuidRegisters ReadCpuid(const CpuContextRef& context, uint32_t processor, uint32_t command,
                         int32_t repeats = 1, uint32_t subLeaf = 0);

class ICpuidInformation : public ICxObject {
 public:
  static constexpr Guid kIid{0x5E5E930B, 0x9FCD, 0x424C, {0x88, 0x94, 0xA8, 0x0E, 0xD2, 0x6F, 0x9C, 0x73}};
  virtual Ref<ICpuBoolean> Available() const = 0;
  virtual Ref<ICpuNumber> MaximumCommand() const = 0;  // 0 when the range is not available
};

class TCpuidInformation final : public Implements<ICpuidInformation> {
 public:
  TCpuidInformation(CpuContextRef context, uint32_t processor, CpuidRange range);
  Ref<ICpuBoolean> Available() const override;
  Ref<ICpuNumber> MaximumCommand() const override;

 private:
  Ref<TCpuid> base_;
};

class IProcessorCpuid : public ICxObject {
 public:
  static constexpr Guid kIid{0x8106B2AF, 0xAF31, 0x4774, {0x9F, 0x97, 0x1D, 0x19, 0xC1, 0xFE, 0x2C, 0xE3}};
  virtual Ref<ICpuidInformation> Standard() const = 0;
  virtual Ref<ICpuidInformation> Extended() const = 0;
  virtual Ref<ICpuidInformation> Transmeta() const = 0;
};

class TProcessorCpuid final : public Implements<IProcessorCpuid> {
 public:
  TProcessorCpuid(CpuContextRef context, uint32_t processor)
      : context_(std::move(context)), processor_(processor) {}
  Ref<ICpuidInformation> Standard() const override;
  Ref<ICpuidInformation> Extended() const override;
  Ref<ICpuidInformation> Transmeta() const override;

 private:
  CpuContextRef context_;
  uint32_t processor_;
};

}  // namespace cx
