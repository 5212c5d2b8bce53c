#include "cpuinfo/cxCpuid.h"

namespace cx {

CpuidRange CpuidRangeOf(uint32_t command) {
  if (command >= 0x80000000 && command <= 0x80000008) return CpuidRange::Extended;
  if (command >= 0x80860000 && command <= 0x80860007) return CpuidRange::Transmeta;
  return CpuidRange::Standard;
}

uint32_t HighestCommand(const TCpuContext& context, uint32_t processor, CpuidRange range) {
  return context.Registers().Execute(processor, CpuidRangeBase(range), 0, 1).EAX;
}

bool CommandAvailable(const TCpuContext& context, uint32_t processor, uint32_t command) {
  TCpuAffinity pin(context, processor);
  return HighestCommand(context, processor, CpuidRangeOf(command)) >= command;
}

bool ProcessorGroupPlace(const std::vector<uint32_t>& groupSizes, uint32_t processor,
                         uint16_t& group, uint32_t& number) {
  for (size_t g = 0; g < groupSizes.size() && g <= 0xFFFF; ++g) {
    if (groupSizes[g] > 64) return false;
    if (processor < groupSizes[g]) {
      group = static_cast<uint16_t>(g);
      number = processor;
      return true;
    }
    processor -= groupSizes[g];
  }
  return false;
}

TCpuAffinity::TCpuAffinity(const TCpuContext& context, uint32_t processor) {
  if (!context.MultiProcessor()) return;
  ICpuSystem& system = context.System();
  const std::vector<uint32_t> groups = system.ProcessorGroupSizes();
  if (groups.size() > 1 || (processor >= 32 && !groups.empty())) {
    const uint32_t count = system.ProcessorCount();
    uint16_t group = 0;
    uint32_t number = 0;
    if (ProcessorGroupPlace(groups, processor + 1u <= count ? processor : 0u, group, number) &&
        system.SetThreadGroupAffinity(group, uint64_t{1} << number)) {
      system_ = &system;
      groupPin_ = true;
      system.GiveUpTimeSlice();
    }
    return;
  }
  if (processor >= 32) return;
  saved_ = system.GetProcessAffinityMask();
  uint32_t count = system.ProcessorCount();
  mask_ = processor + 1u <= count ? 1u << processor : 1u;
  system_ = &system;
  if (system.CanSetProcessAffinity()) system.SetProcessAffinityMask(mask_);
  system.GiveUpTimeSlice();
}

TCpuAffinity::~TCpuAffinity() {
  if (groupPin_) {
    system_->RestoreThreadGroupAffinity();
    return;
  }
  if (system_ && system_->CanSetProcessAffinity()) system_->RestoreProcessAffinityMask(saved_);
}

TCpuid::TCpuid(CpuContextRef context, uint32_t processor, uint32_t command, int32_t repeats,
               uint32_t subLeaf)
    : context_(std::move(context)), processor_(processor), command_(command), repeats_(repeats) {
  TCpuAffinity pin(*context_, processor_);
  if (CommandAvailable(*context_, processor_, command_) && repeats_ >= 1)
    registers_ = context_->Registers().Execute(processor_, command_, subLeaf, repeats_);
}

std::string TCpuid::AsString() const {
  return FormatCpuChars(registers_.EAX) + FormatCpuChars(registers_.EBX) +
         FormatCpuChars(registers_.ECX) + FormatCpuChars(registers_.EDX);
}

Ref<ICpuBoolean> TCpuid::Available() const {
  return MakeCpuBoolean(CommandAvailable(*context_, processor_, command_));
}

CpuidRegisters ReadCpuid(const CpuContextRef& context, uint32_t processor, uint32_t command,
                         int32_t repeats, uint32_t subLeaf) {
  return TCpuid(context, processor, command, repeats, subLeaf).Registers();
}

TCpuidInformation::TCpuidInformation(CpuContextRef context, uint32_t processor, CpuidRange range)
    : base_(std::make_shared<TCpuid>(std::move(context), processor, CpuidRangeBase(range), 1)) {}

Ref<ICpuBoolean> TCpuidInformation::Available() const { return base_->Available(); }

Ref<ICpuNumber> TCpuidInformation::MaximumCommand() const { return base_->EAX(); }

Ref<ICpuidInformation> TProcessorCpuid::Standard() const {
  return std::make_shared<TCpuidInformation>(context_, processor_, CpuidRange::Standard);
}
Ref<ICpuidInformation> TProcessorCpuid::Extended() const {
  return std::make_shared<TCpuidInformation>(context_, processor_, CpuidRange::Extended);
}
Ref<ICpuidInformation> TProcessorCpuid::Transmeta() const {
  return std::make_shared<TCpuidInformation>(context_, processor_, CpuidRange::Transmeta);
}

}  // namespace cx
