// The live CPUID source and the context; the same code for every build.
#include "cpuinfo/cxCpuSource.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#define ZEMBRA_HAS_CPUID 1
#endif

namespace cx {

TCpuContext::TCpuContext(std::shared_ptr<ICpuRegisterSource> registers,
                         std::shared_ptr<ICpuTimers> timers, std::shared_ptr<ICpuSystem> system)
    : registers_(std::move(registers)),
      timers_(std::move(timers)),
      system_(std::move(system)),
      multiProcessor_(system_->ProcessorCount() > 1) {}

namespace {

class TLiveRegisterSource final : public ICpuRegisterSource {
 public:
  CpuidRegisters Execute(uint8_t /*processor: the caller pins*/, uint32_t command,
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

}  // namespace

std::shared_ptr<ICpuRegisterSource> LiveRegisterSource() {
  static const auto source = std::make_shared<TLiveRegisterSource>();
  return source;
}

}  // namespace cx
