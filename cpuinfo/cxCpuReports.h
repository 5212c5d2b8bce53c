#pragma once
// Small per-processor reports: the processor counts, the serial number of command 3, the
// two errata checks and the current load of one processor.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cpuinfo/cxCpuVendor.h"

namespace cx {

class IProcessorCount : public ICxObject {
 public:
  static constexpr Guid kIid{0x91847D4E, 0x35C0, 0x4F76, {0xB1, 0x16, 0xE9, 0x08, 0xE6, 0x92, 0x78, 0x0B}};
  virtual Ref<ICpuNumber> Available() const = 0;  // processors the system reports
  virtual Ref<ICpuNumber> Virtual() const = 0;    // logical processors among them
};

// `Virtual` counts each logical processor once: the number of distinct APIC ids among
// the available processors, the 32-bit x2APIC id of leaf 0xB (or 0x1F) where there is
// one, else the initial APIC id of command 1 (EBX bits 31..24). (Summing the logical-
// processor field of every processor would count each one several times over, and that
// field holds a maximum of addressable ids on current processors, not a count.) When
// every processor reads the same id and none has Hyper-Threading, the ids say nothing
// (P6 processors report none): each processor is one.
class TProcessorCount final : public Implements<IProcessorCount> {
 public:
  explicit TProcessorCount(CpuContextRef context) : context_(std::move(context)) {}
  Ref<ICpuNumber> Available() const override;
  Ref<ICpuNumber> Virtual() const override;

 private:
  CpuContextRef context_;
};

// The number of distinct values among APIC ids.
uint32_t CountDistinctApicIds(const std::vector<uint32_t>& apicIds);

class IProcessorSerial : public ICxObject {
 public:
  static constexpr Guid kIid{0x32A2653B, 0x6B5D, 0x4337, {0xA4, 0xDA, 0x50, 0xAB, 0xDA, 0x43, 0x54, 0x50}};
  virtual Ref<ICpuBoolean> Available() const = 0;  // standard feature bit 18 (PSN)
  virtual std::string Serial() const = 0;          // groups of four digits joined by "-"
  virtual std::string SerialHex() const = 0;       // the same digits, no separators
};

// The 96-bit serial number: the processor signature (command 1 EAX) as its upper 32
// bits, then EDX and ECX of command 3, as the makers define it (command 3's own EAX is
// reserved and reads 0). Transmeta processors give EBX of command 3.
class TProcessorSerial final : public Implements<IProcessorSerial> {
 public:
  TProcessorSerial(CpuContextRef context, uint32_t processor);
  Ref<ICpuBoolean> Available() const override;
  std::string Serial() const override;
  std::string SerialHex() const override;

 private:
  CpuContextRef context_;
  uint32_t processor_;
  CpuVendor vendor_;
  uint32_t signature_;            // command 1 EAX
  Ref<TCpuid> serialRegs1_;       // command 3: EBX for Transmeta
  Ref<TCpuid> serialRegs2_;       // command 3: EDX and ECX
};

// Serial texts of three 32-bit parts (upper first), and of Transmeta's one part.
std::string SerialText(uint32_t high, uint32_t middle, uint32_t low);
std::string SerialHexText(uint32_t high, uint32_t middle, uint32_t low);

class IProcessorErrata : public ICxObject {
 public:
  static constexpr Guid kIid{0xAB5C614B, 0x4D0F, 0x4177, {0x94, 0xFD, 0x37, 0x93, 0x0B, 0xE3, 0x90, 0x48}};
  virtual Ref<ICpuBoolean> FDivError() const = 0;   // the division check failed
  virtual Ref<ICpuBoolean> DuronCache() const = 0;  // Amd family 6 model 3 stepping 0
};

class TProcessorErrata final : public Implements<IProcessorErrata> {
 public:
  TProcessorErrata(CpuContextRef context, uint32_t processor)
      : context_(std::move(context)), processor_(processor) {}
  Ref<ICpuBoolean> FDivError() const override;
  Ref<ICpuBoolean> DuronCache() const override;

 private:
  CpuContextRef context_;
  uint32_t processor_;
};

// 4195835 / 3145727 times 3145727 minus 4195835 in the floating-point unit, at run time;
// true when the result is not 0 (the division flaw of early Pentium processors).
bool FloatingPointDivisionFlawed();

class IProcessorUsage : public ICxObject {
 public:
  static constexpr Guid kIid{0xF19A23D5, 0x5C2F, 0x4510, {0x83, 0x0E, 0x9D, 0x63, 0x39, 0x11, 0x0F, 0x81}};
  virtual Ref<ICpuNumber> Usage() const = 0;  // per cent, truncated
};

// Reads the context's load (the live one: the process-wide load meter): one new
// collection, then the processor's fraction. The value covers the time since the meter's
// previous collection by anyone. A processor the meter does not know raises the meter's
// error (on the live load EqvCpuUsage, "CPU index out of bounds"); a context without a
// load (a dump, a fixture) reads 0.
class TProcessorUsage final : public Implements<IProcessorUsage> {
 public:
  TProcessorUsage(CpuContextRef context, uint32_t processor)
      : context_(std::move(context)), processor_(processor) {}
  Ref<ICpuNumber> Usage() const override;

 private:
  CpuContextRef context_;
  uint32_t processor_;
};

// A load fraction as whole per cent: truncated, kept within 0..100 (a glitch of the
// counters can give a fraction a little outside 0..1, and no unsigned number holds a
// negative load).
uint32_t UsagePercent(double fraction);

}  // namespace cx
