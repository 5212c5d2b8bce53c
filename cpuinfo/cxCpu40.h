#pragma once
// The entry point of the CPU identification library: one TcxCpu per process, created on
// first use (cxCpu), answering how many processors there are and handing out one
// IProcessorInformation per processor number, whose ten operations each build the
// report object of one section for that processor.
//
// The library is used from the GUI thread only (the CPU information window); cxCpu's
// lazy creation is not guarded, nor is the maker it creates through. A TcxCpu of its own
// over another context (a dump, a fixture) serves the report tool and the tests.

#include <cstdint>
#include <functional>

#include "cpuinfo/cxCpuCache.h"
#include "cpuinfo/cxCpuFeatures.h"
#include "cpuinfo/cxCpuName.h"
#include "cpuinfo/cxCpuReports.h"
#include "cpuinfo/cxCpuSpeed.h"
#include "cpuinfo/cxCpuVendor.h"
#include "cpuinfo/cxCpuid.h"

namespace cx {

constexpr uint32_t kCxCpuVersion = 4301;  // shown as 4.3.01

class IProcessorInformation : public ICxObject {
 public:
  static constexpr Guid kIid{0x4BCBA360, 0x5FE4, 0x4EDC, {0xA0, 0x27, 0xED, 0x0F, 0xDE, 0xD6, 0xC5, 0x98}};
  virtual Ref<IProcessorCache> Cache() const = 0;
  virtual Ref<IProcessorCpuid> Cpuid() const = 0;
  virtual Ref<IProcessorErrata> Errata() const = 0;
  virtual Ref<IProcessorFeatures> Features() const = 0;
  virtual Ref<IProcessorName> Name() const = 0;
  virtual Ref<IProcessorSerial> Serial() const = 0;
  virtual Ref<IProcessorSignature> Signature() const = 0;
  virtual Ref<IProcessorSpeedInformation> Speed() const = 0;  // measures: 200 ms or more
  virtual Ref<IProcessorUsage> Usage() const = 0;
  virtual Ref<IProcessorVendor> Vendor() const = 0;
};

class TProcessorInformation final : public Implements<IProcessorInformation> {
 public:
  TProcessorInformation(CpuContextRef context, uint32_t processor)
      : context_(std::move(context)), processor_(processor) {}
  Ref<IProcessorCache> Cache() const override;
  Ref<IProcessorCpuid> Cpuid() const override;
  Ref<IProcessorErrata> Errata() const override;
  Ref<IProcessorFeatures> Features() const override;
  Ref<IProcessorName> Name() const override;
  Ref<IProcessorSerial> Serial() const override;
  Ref<IProcessorSignature> Signature() const override;
  Ref<IProcessorSpeedInformation> Speed() const override;
  Ref<IProcessorUsage> Usage() const override;
  Ref<IProcessorVendor> Vendor() const override;

 private:
  CpuContextRef context_;
  uint32_t processor_;
};

class TcxCpu {
 public:
  explicit TcxCpu(CpuContextRef context) : context_(std::move(context)) {}

  // A processor number at or beyond the count is not refused: CPUID falls back to
  // processor 0 for it, and Usage hands it to the load meter, which refuses it.
  Ref<IProcessorInformation> Processors(uint32_t processor) const {
    return std::make_shared<TProcessorInformation>(context_, processor);
  }
  Ref<IProcessorCount> ProcessorCount() const { return std::make_shared<TProcessorCount>(context_); }
  Ref<ICpuNumber> Version() const { return MakeCpuNumber(kCxCpuVersion); }
  bool MultiProcessor() const { return context_->MultiProcessor(); }
  const CpuContextRef& Context() const { return context_; }

 private:
  CpuContextRef context_;
};

// How cxCpu makes the context of its instance, given the cache layer's level-2 size: the
// program installs the live processor at start (`SetCxCpuContextMaker(MakeLiveCpuContext)`,
// cxCpuLive.h), before the first cxCpu.
using CxCpuContextMaker = std::function<CpuContextRef(TCpuContext::Level2SizeFn level2Size)>;
void SetCxCpuContextMaker(CxCpuContextMaker make);

// The library instance of the program, created on the first call through the installed
// maker (std::logic_error when none is installed). With the live processor its creation
// is library start-up: on Windows the texts come from the executable's resources and the
// affinity call is looked up by name.
TcxCpu& cxCpu();

// Library shut-down: frees the instance (a later cxCpu creates a new one).
void ReleaseCxCpu();

}  // namespace cx
