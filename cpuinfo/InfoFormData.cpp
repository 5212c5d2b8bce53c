#include "cpuinfo/InfoFormData.h"

TFeatureList FeatureListOf(const cx::TcxCpu& cpu, int setType, std::uint32_t processor) {
  TFeatureList list;
  const cx::TCpuFeatureSet set(cpu.Context(), processor, static_cast<cx::FeatureSetType>(setType));
  list.Available = set.Available()->Value();
  if (!list.Available) return list;
  list.Count = static_cast<int>(set.Count()->Value());
  for (std::uint8_t bit = 0; bit < 32; ++bit) {
    const auto feature = set.FeatureByBit(bit);
    const std::string mnemonic = feature->Mnemonic();
    if (mnemonic == "RES") continue;
    list.Rows.push_back({bit, mnemonic, feature->Description(), feature->Available()->Value()});
  }
  return list;
}
