// The live CPUID source, the load meter as the library's load, and the context; the
// same code for every build.
#include "cpuinfo/cxCpuLive.h"

#include "sampling/uPerfLib.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#define ZEMBRA_HAS_CPUID 1
#endif

namespace cx {

TCpuContext::TCpuContext(std::shared_ptr<ICpuRegisterSource> registers,
                         std::shared_ptr<ICpuTimers> timers, std::shared_ptr<ICpuSystem> system,
                         std::shared_ptr<ICpuLoad> load)
    : registers_(std::move(registers)),
      timers_(std::move(timers)),
      system_(std::move(system)),
      load_(std::move(load)),
      multiProcessor_(system_->ProcessorCount() > 1) {}

namespace {

class TLiveRegisterSource final : public ICpuRegisterSource {
 public:
  CpuidRegisters Execute(uint32_t /*processor: the caller pins*/, uint32_t command,
                         uint32_t subLeaf, int32_t repeats) override {
    CpuidRegisters r;
#ifdef ZEMBRA_HAS_CPUID
    for (int32_t i = 0; i < repeats; ++i) {
      unsigned a = 0, b = 0, c = 0, d = 0;
      __cpuid_count(command, subLeaf, a, b, c, d);
      r = {a, b, c, d};
    }
#else
    (void)command;
    (void)subLeaf;
    (void)repeats;
#endif
    return r;
  }
};

// The lock keeps the monitor thread from collecting between this collection and the
// fractions read from it.
class TLiveLoad final : public ICpuLoad {
 public:
  double CollectFraction(uint32_t processor) override {
    const TSharedLoadMeter::TAccess meter = ProcessLoadMeter().Lock();
    meter->CollectLoadSample();
    return meter->LoadFraction(processor);
  }
  std::vector<double> CollectFractions() override {
    const TSharedLoadMeter::TAccess meter = ProcessLoadMeter().Lock();
    meter->CollectLoadSample();
    // A source that stopped (no counter moved while time passed) would read as every
    // processor fully busy: it is no reading.
    if (meter->LatestReadingStalled()) return {};
    std::vector<double> fractions;
    for (int32_t i = 0, n = meter->LoadInstanceCount(); i < n; ++i)
      fractions.push_back(meter->LoadFraction(i));
    return fractions;
  }
};

}  // namespace

std::shared_ptr<ICpuRegisterSource> LiveRegisterSource() {
  static const auto source = std::make_shared<TLiveRegisterSource>();
  return source;
}

std::shared_ptr<ICpuLoad> LiveLoad() {
  static const auto load = std::make_shared<TLiveLoad>();
  return load;
}

}  // namespace cx
