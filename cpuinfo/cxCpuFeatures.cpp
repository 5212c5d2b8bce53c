#include "cpuinfo/cxCpuFeatures.h"

#include <cctype>

namespace cx {
namespace {

using V = FeatureSetVendor;
constexpr uint8_t S = SetBit(FeatureSetType::Standard);
constexpr uint8_t X = SetBit(FeatureSetType::StandardEx);
constexpr uint8_t E = SetBit(FeatureSetType::Extended);
constexpr uint8_t P = SetBit(FeatureSetType::Power);

// Row numbers matter: a TCpuFeature names its row, and the first row of a mnemonic
// decides which set the processor-wide look-up by name searches.
constexpr FeatureRecord kFeatures[] = {
    {0, "FPU", IDS_CPU_FEATURE_0, V::Common, S | E},
    {0, "TS", IDS_CPU_FEATURE_1, V::Amd, P},
    {1, "VME", IDS_CPU_FEATURE_2, V::Common, S | E},
    {1, "FID", IDS_CPU_FEATURE_3, V::Amd, P},
    {2, "DE", IDS_CPU_FEATURE_4, V::Common, S | E},
    {2, "VID", IDS_CPU_FEATURE_5, V::Amd, P},
    {3, "PSE", IDS_CPU_FEATURE_6, V::Common, S | E},
    {3, "TPP", IDS_CPU_FEATURE_7, V::Amd, P},
    {4, "TSC", IDS_CPU_FEATURE_8, V::Common, S | E},
    {4, "TM", IDS_CPU_FEATURE_9, V::Amd, P},
    {5, "MSR", IDS_CPU_FEATURE_10, V::Common, S | E},
    {5, "STC", IDS_CPU_FEATURE_11, V::Amd, P},
    {6, "PAE", IDS_CPU_FEATURE_12, V::Common, S | E},
    {7, "MCE", IDS_CPU_FEATURE_13, V::Common, S | E},
    {7, "EST", IDS_CPU_FEATURE_14, V::Common, X},
    {8, "CX8", IDS_CPU_FEATURE_15, V::Common, S | E},
    {8, "TM2", IDS_CPU_FEATURE_16, V::Common, X},
    {9, "APIC", IDS_CPU_FEATURE_17, V::Common, S | E},
    {10, "CID", IDS_CPU_FEATURE_18, V::Common, X},
    {11, "SEP", IDS_CPU_FEATURE_19, V::Common, S | E},
    {12, "MTRR", IDS_CPU_FEATURE_20, V::Common, S | E},
    {13, "PGE", IDS_CPU_FEATURE_21, V::Common, S | E},
    {14, "MCA", IDS_CPU_FEATURE_22, V::Common, S | E},
    {15, "CMOV", IDS_CPU_FEATURE_23, V::Common, S | E},
    {16, "PAT", IDS_CPU_FEATURE_24, V::Common, S | E},
    {17, "PSE36", IDS_CPU_FEATURE_25, V::Common, S},
    {18, "PSN", IDS_CPU_FEATURE_26, V::Common, S},
    {19, "CLFSH", IDS_CPU_FEATURE_27, V::Common, S | E},
    {19, "MP", IDS_CPU_FEATURE_28, V::Amd, E},
    {20, "NX", IDS_CPU_FEATURE_29, V::Amd, E},
    {20, "NX", IDS_CPU_FEATURE_30, V::Cyrix, E},
    {21, "DTES", IDS_CPU_FEATURE_31, V::Common, S},
    {22, "ACPI", IDS_CPU_FEATURE_32, V::Common, S},
    {22, "MMX+", IDS_CPU_FEATURE_33, V::Amd, E},
    {23, "MMX", IDS_CPU_FEATURE_34, V::Common, S | E},
    {24, "FXSR", IDS_CPU_FEATURE_35, V::Common, S | E},
    {24, "MMX+", IDS_CPU_FEATURE_36, V::Cyrix, E},
    {25, "SSE", IDS_CPU_FEATURE_37, V::Common, S},
    {26, "SSE2", IDS_CPU_FEATURE_38, V::Common, S},
    {27, "SS", IDS_CPU_FEATURE_39, V::Common, S},
    {28, "HTT", IDS_CPU_FEATURE_40, V::Common, S},
    {29, "TM", IDS_CPU_FEATURE_41, V::Common, S},
    {29, "LM", IDS_CPU_FEATURE_42, V::Amd, E},
    {29, "LM", IDS_CPU_FEATURE_43, V::Cyrix, E},
    {30, "IA-64", IDS_CPU_FEATURE_44, V::Common, S},
    {30, "3DNOW+", IDS_CPU_FEATURE_45, V::Amd, E},
    {31, "SBF", IDS_CPU_FEATURE_46, V::Common, S},
    {31, "3DNOW", IDS_CPU_FEATURE_47, V::Amd, E},
};
static_assert(std::size(kFeatures) == 48);

bool InSet(const FeatureRecord& row, FeatureSetType type) {
  auto t = static_cast<uint8_t>(type);
  return t < 8 && ((row.sets >> t) & 1u) != 0;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool SetExists(const TCpuContext& context, uint8_t processor, FeatureSetType type) {
  TCpuAffinity pin(context, processor);
  switch (type) {
    case FeatureSetType::Standard:
    case FeatureSetType::StandardEx: return HighestCommand(context, processor, CpuidRange::Standard) >= 1;
    case FeatureSetType::Extended: return HighestCommand(context, processor, CpuidRange::Extended) >= 0x80000001;
    case FeatureSetType::Power: return HighestCommand(context, processor, CpuidRange::Extended) >= 0x80000007;
    default: return false;
  }
}

}  // namespace

std::span<const FeatureRecord> FeatureTable() { return kFeatures; }

uint32_t FeatureSetCommand(FeatureSetType type) {
  switch (type) {
    case FeatureSetType::Extended: return 0x80000001;
    case FeatureSetType::Power: return 0x80000007;
    default: return 1;
  }
}

std::string FeatureSetName(FeatureSetType type) {
  switch (type) {
    case FeatureSetType::Standard: return CpuText(IDS_CPU_SET_STANDARD);
    case FeatureSetType::StandardEx: return CpuText(IDS_CPU_SET_STANDARDEX);
    case FeatureSetType::Extended: return CpuText(IDS_CPU_SET_EXTENDED);
    case FeatureSetType::Power: return CpuText(IDS_CPU_SET_POWER);
    default: return {};
  }
}

TFeatureSetDefinition::TFeatureSetDefinition(FeatureSetType type, FeatureSetVendor vendor) {
  slots_.fill(kUndefinedFeature);
  auto place = [&](FeatureSetVendor wanted) {
    for (uint8_t row = 0; row < std::size(kFeatures); ++row)
      if (kFeatures[row].vendor == wanted && InSet(kFeatures[row], type)) slots_[kFeatures[row].bit] = row;
  };
  place(FeatureSetVendor::Common);
  if (vendor != FeatureSetVendor::Common) place(vendor);
  for (uint8_t slot : slots_)
    if (slot != kUndefinedFeature) ++count_;
}

uint8_t TFeatureSetDefinition::BitOf(std::string_view mnemonic) const {
  for (uint8_t bit = 0; bit < 32; ++bit)
    if (slots_[bit] != kUndefinedFeature && kFeatures[slots_[bit]].mnemonic == mnemonic) return bit;
  return kUndefinedFeature;
}

uint8_t TCpuFeature::Bit() const { return kFeatures[row_].bit; }
std::string TCpuFeature::Mnemonic() const { return std::string(kFeatures[row_].mnemonic); }
std::string TCpuFeature::Description() const { return CpuText(kFeatures[row_].description); }

Ref<ICpuBoolean> TCpuFeature::Available() const {
  TCpuid cpuid(context_, processor_, FeatureSetCommand(type_), 1);
  if (!cpuid.Available()->Value()) return MakeCpuBoolean(false);
  uint32_t reg = type_ == FeatureSetType::StandardEx ? cpuid.Registers().ECX : cpuid.Registers().EDX;
  return MakeCpuBoolean(((reg >> kFeatures[row_].bit) & 1u) != 0);
}

std::string TUnknownFeature::Description() const { return CpuText(IDS_CPU_FEATURE_RESERVED); }

TCpuFeatureSet::TCpuFeatureSet(CpuContextRef context, uint8_t processor, FeatureSetType type)
    : context_(std::move(context)),
      processor_(processor),
      type_(type),
      vendor_(TProcessorVendor(context_, processor).FeatureSet()),
      definition_(type, vendor_) {}

Ref<ICpuBoolean> TCpuFeatureSet::Available() const {
  return MakeCpuBoolean(SetExists(*context_, processor_, type_));
}

Ref<ICpuNumber> TCpuFeatureSet::Count() const {
  return MakeCpuNumber(SetExists(*context_, processor_, type_) ? definition_.Count() : 0);
}

Ref<ICpuFeature> TCpuFeatureSet::FeatureByBit(uint8_t bit) const {
  uint8_t row = definition_.RowAt(bit);
  if (row == kUndefinedFeature) return std::make_shared<TUnknownFeature>();
  return std::make_shared<TCpuFeature>(context_, processor_, row, type_);
}

// On AMD-like and Cyrix-like processors a few mnemonics sit at another bit than the
// table says: the corrections win over the slot search, whatever the set.
uint8_t TCpuFeatureSet::BitOfName(const std::string& name) const {
  uint8_t bit = kUndefinedFeature;
  if (vendor_ == FeatureSetVendor::Amd || vendor_ == FeatureSetVendor::Cyrix) {
    CpuVendor vendor = DetectVendor(context_, processor_);
    if (name == "MMX+") {
      if (vendor == CpuVendor::Amd) bit = 22;
      else if (vendor == CpuVendor::Cyrix) bit = 24;
    } else if (name == "PGE" || name == "SEP") {
      CpuFamilyModelStepping fms = ReadFamilyModelStepping(context_, processor_);
      if (name == "PGE" && vendor == CpuVendor::Amd && fms.family == 5 && fms.model == 0) bit = 9;
      if (name == "SEP" && vendor == CpuVendor::Amd && fms.family == 6) bit = 10;
    }
  }
  if (bit == kUndefinedFeature) bit = definition_.BitOf(name);
  return bit;
}

Ref<ICpuFeature> TCpuFeatureSet::FeatureByName(const std::string& mnemonic) const {
  uint8_t bit = BitOfName(Upper(mnemonic));
  if (bit == kUndefinedFeature) return std::make_shared<TUnknownFeature>();
  return FeatureByBit(bit);
}

Ref<ICpuFeature> TProcessorFeatures::FeatureByName(const std::string& mnemonic) const {
  std::string name = Upper(mnemonic);
  FeatureSetType type = FeatureSetType::None;
  for (const FeatureRecord& row : kFeatures) {
    if (row.mnemonic != name) continue;
    for (auto t : {FeatureSetType::Standard, FeatureSetType::StandardEx, FeatureSetType::Extended,
                   FeatureSetType::Power})
      if (InSet(row, t)) {
        type = t;
        break;
      }
    break;
  }
  return TCpuFeatureSet(context_, processor_, type).FeatureByName(mnemonic);
}

bool StandardFeatureAvailable(const CpuContextRef& context, uint8_t processor, uint8_t bit) {
  return TCpuFeatureSet(context, processor, FeatureSetType::Standard).FeatureByBit(bit)->Available()->Value();
}

}  // namespace cx
