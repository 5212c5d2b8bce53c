#include "cpuinfo/cxCpuName.h"

#include <string_view>

namespace cx {
namespace {

// A name rule: a vendor, a family and the models it names.
struct NameRule {
  CpuVendor vendor;
  uint32_t family;
  std::initializer_list<uint32_t> models;
  std::string_view name;
};

using CV = CpuVendor;
const NameRule kNameRules[] = {
    {CV::Intel, 4, {4}, "Intel 80486SX"},
    {CV::Intel, 4, {7}, "Intel 80486DX2"},
    {CV::Intel, 4, {8}, "Intel 80486DX4"},
    {CV::Intel, 5, {0, 1, 2, 7}, "Intel Pentium"},
    {CV::Intel, 5, {3}, "Intel Pentium Overdrive"},
    {CV::Intel, 5, {4}, "Intel Pentium MMX"},
    {CV::Intel, 6, {0, 1}, "Intel Pentium Pro"},
    {CV::Amd, 4, {3, 7, 8, 9}, "AMD AM486DX2"},
    {CV::Amd, 4, {14, 15}, "AMD AM5x86"},
    {CV::Amd, 5, {0, 1, 2, 3}, "AMD K5"},
    {CV::Amd, 5, {6, 7}, "AMD K6"},
    {CV::Amd, 5, {8}, "AMD K6 2"},
    {CV::Amd, 5, {9, 13}, "AMD K6 III"},
    {CV::Cyrix, 4, {4}, "Cyrix Media GX"},
    {CV::Cyrix, 4, {9}, "Cyrix Cx5x86"},
    {CV::Cyrix, 5, {2}, "Cyrix 6x86"},
    {CV::Cyrix, 5, {4}, "Cyrix GXm"},
    {CV::Cyrix, 6, {0}, "Cyrix 6x86MX"},
    {CV::Cyrix, 6, {5}, "Cyrix M2"},
    {CV::Cyrix, 6, {6, 7, 8}, "Via Cyrix III"},
    {CV::Idt, 5, {4}, "IDT WinChip"},
    {CV::Idt, 5, {8}, "IDT WinChip 2"},
    {CV::Idt, 5, {9}, "IDT WinChip 3"},
    {CV::NexGen, 5, {0}, "NexGen Nx586"},
    {CV::Umc, 4, {1, 2}, "UMC U5D"},
    {CV::Rise, 5, {0}, "Rise iDragon"},
    {CV::Rise, 5, {2}, "Rise iDragon II"},
};

std::string_view RuleName(CpuVendor vendor, uint32_t family, uint32_t model) {
  for (const NameRule& rule : kNameRules) {
    if (rule.vendor != vendor || rule.family != family) continue;
    for (uint32_t m : rule.models)
      if (m == model) return rule.name;
  }
  return {};
}

// Intel brand indexes; `signature` is the raw EAX of command 1.
std::string_view IntelBrandName(uint32_t brand, uint32_t signature) {
  bool early = signature < 0xF13;
  switch (brand) {
    case 1: case 10: return "Intel Celeron";
    case 2: case 4: return "Intel Pentium III";
    case 3: return signature == 0x6B1 ? "Intel Celeron" : "Intel Pentium III Xeon";
    case 6: return "Intel Mobile Pentium III";
    case 7: case 15: return "Intel Mobile Celeron";
    case 8: case 9: return early ? "Intel Pentium 4" : "Intel Geniune Processor";
    case 11: return early ? "Intel Xeon MP" : "Intel Xeon";
    case 12: return "Intel Xeon MP";
    case 14: return early ? "Intel Xeon" : "Intel Mobile Pentium 4";
    default: return {};
  }
}

// Intel family 6 models told apart by the level-2 size, the processor type or the
// serial-number feature.
std::string_view IntelFamily6Name(const CpuContextRef& context, uint32_t processor, uint32_t model,
                                  uint32_t type, uint32_t level2) {
  switch (model) {
    case 3: return type == 1 ? "Intel Pentium II Overdrive" : "Intel Pentium II";
    case 5:
      if (level2 < 131072) return "Intel Celeron";
      return level2 < 1048576 ? "Intel Pentium II" : "Intel Pentium II Xeon";
    case 6:
      if (level2 >= 131072) return "Intel Mobile Pentium II";
      return StandardFeatureAvailable(context, processor, 18) ? "Intel Mobile Celeron" : "Intel Celeron";
    case 7: return level2 < 1048576 ? "Intel Pentium III" : "Intel Pentium III Xeon";
    default: return {};
  }
}

}  // namespace

std::string LookupProcessorName(const CpuContextRef& context, uint32_t processor, CpuVendor vendor) {
  TProcessorSignature signature(context, processor);
  uint32_t family = signature.Family()->Value()->Value();
  uint32_t model = signature.Model()->Value()->Value();
  uint32_t stepping = signature.Stepping()->Value()->Value();
  std::string_view name;
  if (vendor == CpuVendor::Intel) {
    name = IntelBrandName(signature.Brand()->Value()->Value(), signature.Signature()->Value());
    if (name.empty() && family == 6) {
      uint32_t level2 = context->Level2Size(context, processor);
      name = IntelFamily6Name(context, processor, model, signature.ProcessorType()->Value()->Value(), level2);
    }
  }
  if (name.empty() && vendor != CpuVendor::Transmeta && vendor != CpuVendor::Unknown)
    name = RuleName(vendor, family, model);
  if (!name.empty()) return std::string(name);
  return std::string(VendorRow(vendor).prefix) + GenericCpuName(family, model, stepping);
}

Ref<ICpuName> MakeProcessorLookup(const CpuContextRef& context, uint32_t processor, CpuVendor vendor) {
  switch (vendor) {
    case CV::Intel: return std::make_shared<TIntelProcessorLookup>(context, processor);
    case CV::Amd: return std::make_shared<TAmdProcessorLookup>(context, processor);
    case CV::Cyrix: return std::make_shared<TCyrixProcessorLookup>(context, processor);
    case CV::Idt: return std::make_shared<TIdtProcessorLookup>(context, processor);
    case CV::NexGen: return std::make_shared<TNexGenProcessorLookup>(context, processor);
    case CV::Umc: return std::make_shared<TUmcProcessorLookup>(context, processor);
    case CV::Rise: return std::make_shared<TRiseProcessorLookup>(context, processor);
    case CV::Transmeta: return std::make_shared<TTransmetaProcessorLookup>(context, processor);
    case CV::Hygon: return std::make_shared<TVendorProcessorLookup<CV::Hygon>>(context, processor);
    case CV::Zhaoxin: return std::make_shared<TVendorProcessorLookup<CV::Zhaoxin>>(context, processor);
    default: return std::make_shared<TUnknownProcessorLookup>(context, processor);
  }
}

std::string TProcessorNameDetect::Name() const {
  bool transmeta = DetectVendor(context_, processor_) == CpuVendor::Transmeta;
  uint32_t first = transmeta ? 0x80860003 : 0x80000002;
  uint32_t last = transmeta ? 0x80860006 : 0x80000004;
  std::string out;
  for (uint32_t command = first; command <= last; ++command) out += TCpuid(context_, processor_, command).AsString();
  return out;
}

std::string TrimBrandString(const std::string& raw) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == '\x7F'; };
  auto trim = [&](std::string_view s) {
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
  };
  // Leading zeros are padding some processors put before the name, not its end.
  std::string_view name = trim(raw);
  return std::string(trim(name.substr(0, name.find('\0'))));
}

TProcessorName::TProcessorName(CpuContextRef context, uint32_t processor)
    : context_(std::move(context)), processor_(processor), vendor_(DetectVendor(context_, processor)) {
  if (vendor_ == CpuVendor::Transmeta)
    fromLookup_ = TCpuidInformation(context_, processor_, CpuidRange::Transmeta).MaximumCommand()->Value() < 0x80860006;
  else
    fromLookup_ = TCpuidInformation(context_, processor_, CpuidRange::Extended).MaximumCommand()->Value() < 0x80000004;
  // A brand string of zeros or blanks names nothing: the lookup names the processor then,
  // as one without brand-string commands.
  if (!fromLookup_) fromLookup_ = TrimBrandString(TProcessorNameDetect(context_, processor_).Name()).empty();
}

std::string TProcessorName::Name() const {
  if (fromLookup_) return MakeProcessorLookup(context_, processor_, vendor_)->Name();
  return TrimBrandString(TProcessorNameDetect(context_, processor_).Name());
}

}  // namespace cx
