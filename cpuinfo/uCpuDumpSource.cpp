#include "cpuinfo/uCpuDumpSource.h"

#include "cpuinfo/cxCpuCache.h"

namespace cx {

CpuidRegisters TDumpRegisterSource::Execute(uint32_t processor, uint32_t command,
                                            uint32_t subLeaf, int32_t repeats) {
  if (repeats < 1) return {};
  DumpRegisters r = dump_->Read(processor, command, subLeaf);
  return {r[0], r[1], r[2], r[3]};
}

CpuContextRef MakeCpuContext(std::shared_ptr<ICpuRegisterSource> registers,
                             std::shared_ptr<ICpuTimers> timers, std::shared_ptr<ICpuSystem> system,
                             std::shared_ptr<ICpuLoad> load) {
  auto context = std::make_shared<TCpuContext>(std::move(registers), std::move(timers),
                                               std::move(system), std::move(load));
  context->SetLevel2Size(Level2CacheSize);
  return context;
}

CpuContextRef MakeDumpCpuContext(std::shared_ptr<const TCpuDump> dump, uint32_t megahertz) {
  auto count = static_cast<uint32_t>(dump->ProcessorCount());
  return MakeCpuContext(std::make_shared<TDumpRegisterSource>(std::move(dump)),
                        std::make_shared<TFixedClockTimers>(megahertz),
                        std::make_shared<TDumpSystem>(count ? count : 1));
}

}  // namespace cx
