#include "cpuinfo/cxCpuRegisterMap.h"

#include <set>

namespace cx {

uint32_t TCpuRegisterMap::ProcessorCount() const {
  std::set<uint32_t> processors;
  for (const auto& [key, registers] : map_) processors.insert(std::get<0>(key));
  return static_cast<uint32_t>(processors.size());
}

CpuidRegisters TCpuRegisterMap::Execute(uint32_t processor, uint32_t command, uint32_t subLeaf,
                                        int32_t repeats) {
  if (record_) calls_.push_back({processor, command, subLeaf, repeats});
  if (repeats < 1) return {};
  auto it = map_.find({processor, command, subLeaf});
  return it == map_.end() ? CpuidRegisters{} : it->second;
}

}  // namespace cx
