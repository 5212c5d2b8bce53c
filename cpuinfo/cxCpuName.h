#pragma once
// The display name of a processor: the brand string when the processor has one, else
// the per-vendor rules keyed on family, model, stepping (and for Intel the brand index,
// the level-2 cache size and the serial-number feature), else the vendor prefix and the
// generic description.

#include <cstdint>
#include <string>

#include "cpuinfo/cxCpuFeatures.h"

namespace cx {

class ICpuName : public ICxObject {
 public:
  static constexpr Guid kIid{0x1DB31043, 0xBF40, 0x469B, {0x8F, 0xB0, 0x5A, 0x31, 0x97, 0x5A, 0x2B, 0x1C}};
  virtual std::string Name() const = 0;
};

class IProcessorName : public ICxObject {
 public:
  static constexpr Guid kIid{0x56301CB6, 0x0B6B, 0x4E31, {0xBF, 0xF8, 0x0B, 0x0E, 0x00, 0x29, 0xEB, 0x5A}};
  virtual std::string Name() const = 0;
  virtual Ref<ICpuBoolean> FromLookup() const = 0;
};

// The raw brand string: commands 0x80000002..4 (48 characters), for Transmeta
// 0x80860003..6 (64), untrimmed.
class TProcessorNameDetect final : public Implements<ICpuName> {
 public:
  TProcessorNameDetect(CpuContextRef context, uint32_t processor)
      : context_(std::move(context)), processor_(processor) {}
  std::string Name() const override;

 private:
  CpuContextRef context_;
  uint32_t processor_;
};

// A brand string as a name: leading and trailing blanks and control characters (zero
// characters included) go, then the name ends at the first zero character left inside
// (what follows it is not part of the name) and blanks before that zero go too. Other
// control characters inside stay; whoever shows the name passes it through PrintableText.
std::string TrimBrandString(const std::string& raw);

// The name rules of one vendor type: each lookup keeps only its processor and applies
// its rules when asked; where no rule fits, the vendor prefix and the generic description.
std::string LookupProcessorName(const CpuContextRef& context, uint32_t processor, CpuVendor vendor);

template <CpuVendor kVendor>
class TVendorProcessorLookup final : public Implements<ICpuName> {
 public:
  TVendorProcessorLookup(CpuContextRef context, uint32_t processor)
      : context_(std::move(context)), processor_(processor) {}
  std::string Name() const override { return LookupProcessorName(context_, processor_, kVendor); }

 private:
  CpuContextRef context_;
  uint32_t processor_;
};

using TUnknownProcessorLookup = TVendorProcessorLookup<CpuVendor::Unknown>;
using TIntelProcessorLookup = TVendorProcessorLookup<CpuVendor::Intel>;
using TAmdProcessorLookup = TVendorProcessorLookup<CpuVendor::Amd>;
using TCyrixProcessorLookup = TVendorProcessorLookup<CpuVendor::Cyrix>;
using TIdtProcessorLookup = TVendorProcessorLookup<CpuVendor::Idt>;
using TNexGenProcessorLookup = TVendorProcessorLookup<CpuVendor::NexGen>;
using TUmcProcessorLookup = TVendorProcessorLookup<CpuVendor::Umc>;
using TRiseProcessorLookup = TVendorProcessorLookup<CpuVendor::Rise>;
using TTransmetaProcessorLookup = TVendorProcessorLookup<CpuVendor::Transmeta>;

// The lookup for a vendor type; an unlisted type gets the Unknown rules.
Ref<ICpuName> MakeProcessorLookup(const CpuContextRef& context, uint32_t processor, CpuVendor vendor);

class TProcessorName final : public Implements<IProcessorName> {
 public:
  TProcessorName(CpuContextRef context, uint32_t processor);
  std::string Name() const override;
  Ref<ICpuBoolean> FromLookup() const override { return MakeCpuBoolean(fromLookup_); }

 private:
  CpuContextRef context_;
  uint32_t processor_;
  CpuVendor vendor_;
  bool fromLookup_;
};

}  // namespace cx
