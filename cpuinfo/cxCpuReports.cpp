#include "cpuinfo/cxCpuReports.h"

#include <algorithm>
#include <cmath>

#include "cpuinfo/cxCpuFeatures.h"

namespace cx {
namespace {

constexpr uint8_t kSerialNumberBit = 18;  // "PSN" of the standard set

std::string Group(uint32_t value) {
  std::string hex = FormatHex8(value);
  return hex.substr(0, 4) + "-" + hex.substr(4);
}

}  // namespace

// --- count -----------------------------------------------------------------------------------

uint32_t CountDistinctApicIds(const std::vector<uint32_t>& apicIds) {
  std::vector<uint32_t> ids = apicIds;
  std::sort(ids.begin(), ids.end());
  return static_cast<uint32_t>(std::unique(ids.begin(), ids.end()) - ids.begin());
}

namespace {

constexpr uint32_t kHyperThreadingBit = 1u << 28;  // command 1 EDX
constexpr uint32_t kTopologyLeaf = 0x0B;
constexpr uint32_t kTopologyLeafV2 = 0x1F;

// The APIC id of a processor: the 32-bit x2APIC id of the topology leaf (0xB, else
// 0x1F) where the processor has it, else the 8-bit initial APIC id of command 1.
uint32_t ApicIdOf(const CpuContextRef& context, uint32_t processor, const CpuidRegisters& leaf1) {
  for (uint32_t leaf : {kTopologyLeaf, kTopologyLeafV2}) {
    CpuidRegisters r = ReadCpuid(context, processor, leaf);
    if ((r.EBX & 0xFFFF) != 0) return r.EDX;  // a leaf without levels reads EBX 0
  }
  return leaf1.EBX >> 24;
}

}  // namespace

Ref<ICpuNumber> TProcessorCount::Available() const {
  return MakeCpuNumber(context_->System().ProcessorCount());
}

Ref<ICpuNumber> TProcessorCount::Virtual() const {
  uint32_t available = ShownProcessors(context_->System().ProcessorCount());
  std::vector<uint32_t> apicIds;
  apicIds.reserve(available);
  bool anyHyperThreading = false;
  for (uint32_t p = 0; p < available; ++p) {
    const uint32_t processor = p;
    CpuidRegisters leaf1 = ReadCpuid(context_, processor, 1);
    anyHyperThreading = anyHyperThreading || (leaf1.EDX & kHyperThreadingBit) != 0;
    apicIds.push_back(ApicIdOf(context_, processor, leaf1));
  }
  // Processors that report no id at all (P6 cores: command 1 EBX is 0 on each) all read
  // the same one; without Hyper-Threading each of them is one logical processor.
  uint32_t distinct = CountDistinctApicIds(apicIds);
  if (distinct == 1 && available > 1 && !anyHyperThreading) return MakeCpuNumber(available);
  return MakeCpuNumber(distinct);
}

// --- serial ------------------------------------------------------------------------------------

std::string SerialText(uint32_t high, uint32_t middle, uint32_t low) {
  return Group(high) + "-" + Group(middle) + "-" + Group(low);
}

std::string SerialHexText(uint32_t high, uint32_t middle, uint32_t low) {
  return FormatHex8(high) + FormatHex8(middle) + FormatHex8(low);
}

TProcessorSerial::TProcessorSerial(CpuContextRef context, uint32_t processor)
    : context_(std::move(context)),
      processor_(processor),
      vendor_(DetectVendor(context_, processor)),
      signature_(ReadCpuid(context_, processor, 1).EAX),
      serialRegs1_(std::make_shared<TCpuid>(context_, processor, 3)),
      serialRegs2_(std::make_shared<TCpuid>(context_, processor, 3)) {}

Ref<ICpuBoolean> TProcessorSerial::Available() const {
  return MakeCpuBoolean(StandardFeatureAvailable(context_, processor_, kSerialNumberBit));
}

std::string TProcessorSerial::Serial() const {
  if (vendor_ == CpuVendor::Transmeta) return Group(serialRegs1_->Registers().EBX);
  const CpuidRegisters& r = serialRegs2_->Registers();
  return SerialText(signature_, r.EDX, r.ECX);
}

std::string TProcessorSerial::SerialHex() const {
  if (vendor_ == CpuVendor::Transmeta) return FormatHex8(serialRegs1_->Registers().EBX);
  const CpuidRegisters& r = serialRegs2_->Registers();
  return SerialHexText(signature_, r.EDX, r.ECX);
}

// --- errata -------------------------------------------------------------------------------------

bool FloatingPointDivisionFlawed() {
  // Volatile, so that the compiler cannot fold the check into a constant: its point is
  // to run the division hardware. The intermediate is kept in extended precision.
  volatile double dividend = 4195835.0;
  volatile double divisor = 3145727.0;
  long double a = dividend;
  long double b = divisor;
  volatile long double quotient = a / b;
  volatile long double rest = quotient * b - a;
  return rest != 0;
}

Ref<ICpuBoolean> TProcessorErrata::FDivError() const {
  return MakeCpuBoolean(FloatingPointDivisionFlawed());
}

Ref<ICpuBoolean> TProcessorErrata::DuronCache() const {
  if (DetectVendor(context_, processor_) != CpuVendor::Amd) return MakeCpuBoolean(false);
  CpuFamilyModelStepping s = ReadFamilyModelStepping(context_, processor_);
  return MakeCpuBoolean(s.family == 6 && s.model == 3 && s.stepping == 0);
}

// --- usage ---------------------------------------------------------------------------------------

uint32_t UsagePercent(double fraction) {
  double percent = fraction * 100.0;
  if (!(percent > 0)) return 0;
  if (percent >= 100) return 100;
  return static_cast<uint32_t>(percent);
}

Ref<ICpuNumber> TProcessorUsage::Usage() const {
  ICpuLoad* load = context_->Load();
  return MakeCpuNumber(load ? UsagePercent(load->CollectFraction(processor_)) : 0);
}

}  // namespace cx
