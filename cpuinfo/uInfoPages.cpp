#include "cpuinfo/uInfoPages.h"

#include <algorithm>

#include "cpuinfo/cxCpuTopology.h"

namespace cx {
namespace {

using Rows = std::vector<InfoRow>;

InfoNode Leaf(uint16_t caption, int tag) { return {CpuText(caption), tag, {}}; }

InfoNode Folder(uint16_t caption, std::vector<InfoNode> children) {
  return {CpuText(caption), kTagFolder, std::move(children)};
}

void Add(Rows& rows, uint16_t property, std::string value) {
  rows.push_back({CpuText(property), std::move(value)});
}

void AddFlag(Rows& rows, uint16_t property, const ICpuBoolean& value) {
  rows.push_back({CpuText(property), value.AsYesNo(), InfoValueKind::Flag, value.Value() ? 1u : 0u});
}

void AddCount(Rows& rows, uint16_t property, uint64_t value) {
  rows.push_back({CpuText(property), std::to_string(value), InfoValueKind::Count, value});
}

void AddCount(Rows& rows, uint16_t property, const ICpuNumber& value) { AddCount(rows, property, value.Value()); }

void AddSize(Rows& rows, uint16_t property, uint64_t bytes) {
  rows.push_back({CpuText(property), FormatCpuSize(bytes), InfoValueKind::Size, bytes});
}

Rows ProcessorCountPage(const TcxCpu& cpu) {
  Rows rows;
  Ref<IProcessorCount> count = cpu.ProcessorCount();
  AddCount(rows, IDS_CPU_ROW_AVAILABLE_PROCESSORS, *count->Available());
  AddCount(rows, IDS_CPU_ROW_VIRTUAL_PROCESSORS, *count->Virtual());
  const uint32_t reported = count->Available()->Value();
  if (ShownProcessors(reported) < reported)
    Add(rows, IDS_CPU_ROW_PROCESSORS_SHOWN,
        FillText(CpuText(IDS_CPU_VALUE_REPORT_CUT),
                    {MakeCpuNumber(ShownProcessors(reported))->AsString(), count->Available()->AsString()}));
  return rows;
}

Rows ProcessorPage(const IProcessorInformation& p) {
  Rows rows;
  Add(rows, IDS_CPU_ROW_NAME, p.Name()->Name());
  Add(rows, IDS_CPU_ROW_SPEED, p.Speed()->NormalizedSpeed()->AsSpeed());
  Ref<IProcessorSerial> serial = p.Serial();
  if (serial->Available()->Value()) Add(rows, IDS_CPU_ROW_SERIAL, serial->Serial());
  return rows;
}

Rows CpuidPage(const ICpuidInformation& range) {
  Rows rows;
  AddFlag(rows, IDS_CPU_ROW_AVAILABLE, *range.Available());
  Add(rows, IDS_CPU_ROW_MAXIMUM_COMMAND, range.MaximumCommand()->AsHex());
  return rows;
}

Rows SignaturePage(const IProcessorSignature& s) {
  Rows rows;
  Add(rows, IDS_CPU_ROW_GENERIC, s.GenericName());
  AddCount(rows, IDS_CPU_ROW_TYPE, *s.ProcessorType()->Value());
  AddCount(rows, IDS_CPU_ROW_FAMILY, *s.Family()->Value());
  AddCount(rows, IDS_CPU_ROW_MODEL, *s.Model()->Value());
  AddCount(rows, IDS_CPU_ROW_STEPPING, *s.Stepping()->Value());
  AddCount(rows, IDS_CPU_ROW_BRAND, *s.Brand()->Value());
  return rows;
}

// The features' values come from one read of the set's register (what each feature's
// Available reads), not from 32 reads of it.
Rows FeatureSetPage(const TcxCpu& cpu, uint32_t p, FeatureSetType type, const ICpuFeatureSet& set) {
  Rows rows;
  Ref<ICpuBoolean> available = set.Available();
  AddFlag(rows, IDS_CPU_ROW_SET_AVAILABLE, *available);
  AddCount(rows, IDS_CPU_ROW_FEATURE_COUNT, *set.Count());
  if (!available->Value()) return rows;
  const uint32_t bits = ReadFeatureSetRegister(cpu.Context(), p, type);
  const std::string yes = MakeCpuBoolean(true)->AsYesNo(), no = MakeCpuBoolean(false)->AsYesNo();
  rows.reserve(rows.size() + 32);
  for (uint8_t bit = 0; bit < 32; ++bit) {
    std::string mnemonic = set.FeatureByBit(bit)->Mnemonic();
    if (mnemonic == "RES") continue;  // reserved bits are never listed
    const bool on = ((bits >> bit) & 1u) != 0;
    rows.push_back({std::move(mnemonic), on ? yes : no, InfoValueKind::Flag, on ? 1u : 0u});
  }
  return rows;
}

Rows CachePage(const ICpuCache& cache) {
  Rows rows;
  AddFlag(rows, IDS_CPU_ROW_AVAILABLE, *cache.Available());
  Add(rows, IDS_CPU_ROW_ASSOCIATIVITY, cache.Associativity()->Name());
  AddSize(rows, IDS_CPU_ROW_LINE_SIZE, cache.LineSize()->Value());
  if (std::string raw = cache.RawSize(); !raw.empty())
    Add(rows, IDS_CPU_ROW_SIZE, FillText(CpuText(IDS_CPU_VALUE_INCONSISTENT), {raw}));
  else
    AddSize(rows, IDS_CPU_ROW_SIZE, cache.Bytes());
  return rows;
}

Rows VendorPage(const IProcessorVendor& v) {
  Rows rows;
  Add(rows, IDS_CPU_ROW_NAME, v.Name());
  Add(rows, IDS_CPU_ROW_SIGNATURE, v.Signature());
  Add(rows, IDS_CPU_ROW_FEATURE_SET, FeatureSetVendorName(v.FeatureSet()));
  Add(rows, IDS_CPU_ROW_CACHE_DETECT, CacheDetectMethodName(v.CacheDetect()));
  return rows;
}

Rows ErrataPage(const IProcessorErrata& e) {
  Rows rows;
  AddFlag(rows, IDS_CPU_ROW_FDIV_ERROR, *e.FDivError());
  AddFlag(rows, IDS_CPU_ROW_DURON_CACHE, *e.DuronCache());
  return rows;
}

std::string CoreTypeName(CoreType type) {
  return CpuText(type == CoreType::Performance ? IDS_CPU_VALUE_PERFORMANCE : IDS_CPU_VALUE_EFFICIENT);
}

// A count over the sections of a dump that holds fewer processors than the package has
// is no count of the machine: its row is the marked text, in JSON too.
void AddCounted(Rows& rows, uint16_t property, uint32_t value, bool partial) {
  if (!partial) return AddCount(rows, property, value);
  Add(rows, property, FillText(CpuText(IDS_CPU_VALUE_COUNTED_PRESENT), {std::to_string(value)}));
}

void AddPackageFigure(Rows& rows, uint16_t property, const PackageFigure& figure) {
  if (figure.value == 0) return;
  // The most the id fields address is no count either: "up to 64" stays a text.
  if (!figure.atMost) return AddCount(rows, property, figure.value);
  Add(rows, property, FillText(CpuText(IDS_CPU_VALUE_AT_MOST), {std::to_string(figure.value)}));
}

Rows MachineTopologyPage(const TcxCpu& cpu) {
  Rows rows;
  MachineTopology m = DecodeMachineTopology(cpu.Context());
  const bool partial = CountsArePartial(cpu.Context());
  AddCounted(rows, IDS_CPU_ROW_PACKAGES, m.packages, partial);
  AddCounted(rows, IDS_CPU_ROW_CORES, m.cores, partial);
  AddCounted(rows, IDS_CPU_ROW_THREADS_PER_CORE, m.threadsPerCore, partial);
  if (m.hybrid) {
    AddCounted(rows, IDS_CPU_ROW_PERFORMANCE_CORES, m.performanceCores, partial);
    AddCounted(rows, IDS_CPU_ROW_EFFICIENT_CORES, m.efficientCores, partial);
  }
  const PackageFigures package = DecodePackageFigures(cpu.Context(), 0);
  AddPackageFigure(rows, IDS_CPU_ROW_PACKAGE_LOGICAL, package.logicalProcessors);
  AddPackageFigure(rows, IDS_CPU_ROW_PACKAGE_CORES, package.cores);
  AddPackageFigure(rows, IDS_CPU_ROW_PACKAGE_THREADS, package.threadsPerCore);
  return rows;
}

Rows ProcessorTopologyPage(const TcxCpu& cpu, uint32_t p) {
  Rows rows;
  ThreadPlace place = DecodeThreadPlace(cpu.Context(), p);
  AddCount(rows, IDS_CPU_ROW_APIC_ID, place.apicId);
  AddCount(rows, IDS_CPU_ROW_PACKAGE, place.package);
  AddCount(rows, IDS_CPU_ROW_CORE, place.core);
  AddCount(rows, IDS_CPU_ROW_THREAD, place.thread);
  if (place.coreType != CoreType::None) Add(rows, IDS_CPU_ROW_CORE_TYPE, CoreTypeName(place.coreType));
  return rows;
}

// The size row's neighbour: how many of the cache the machine has, where that is known.
void AddCacheInstances(Rows& rows, const TcxCpu& cpu, uint32_t p, int item, InfoPageFacts* facts) {
  const auto kind = static_cast<CacheKind>(item);
  auto instances = facts ? facts->CacheInstancesOf(cpu, p, kind) : CountCacheInstances(cpu.Context(), p, kind);
  if (!instances) return;
  std::string text = FillText(CpuText(IDS_CPU_VALUE_INSTANCES),
                                 {std::to_string(instances->count), FormatCpuSize(instances->size)});
  const bool partial = facts ? facts->CountsArePartial(cpu) : CountsArePartial(cpu.Context());
  if (partial) text = FillText(CpuText(IDS_CPU_VALUE_COUNTED_PRESENT), {text});
  Add(rows, IDS_CPU_ROW_INSTANCES, std::move(text));
}

// Items 1..9 are the set types.
Ref<ICpuFeatureSet> FeatureSetOf(const IProcessorFeatures& f, int item) {
  switch (item) {
    case 1: return f.Standard();
    case 2: return f.StandardEx();
    case 3: return f.Extended();
    case 4: return f.Power();
    default: return f.Set(static_cast<FeatureSetType>(item));
  }
}

Ref<ICpuCache> CacheOf(const IProcessorCache& c, int item) {
  switch (item) {
    case 0: return c.Level1()->Code();
    case 1: return c.Level1()->Data();
    case 2: return c.Level1()->Unified();
    case 3: return c.Level2();
    case 4: return c.Level3();
    default: return c.Trace();
  }
}

Ref<ICpuidInformation> RangeOf(const IProcessorCpuid& c, int item) {
  switch (item) {
    case 0: return c.Standard();
    case 1: return c.Extended();
    default: return c.Transmeta();
  }
}

InfoNode ProcessorSubtree(const TcxCpu& cpu, uint32_t p) {
  auto tag = [p](InfoSection s) { return ProcessorNodeTag(p, s); };
  InfoNode node;
  node.caption = "#" + std::to_string(p) + " " + cpu.Processors(p)->Name()->Name();
  node.tag = tag(kSectionProcessor);
  node.children = {
      Folder(IDS_CPU_NODE_CPUID, {Leaf(IDS_CPU_NODE_STANDARD, tag(kSectionCpuidStandard)),
                                  Leaf(IDS_CPU_NODE_EXTENDED, tag(kSectionCpuidExtended)),
                                  Leaf(IDS_CPU_NODE_TRANSMETA, tag(kSectionCpuidTransmeta))}),
      Leaf(IDS_CPU_NODE_SIGNATURE, tag(kSectionSignature)),
      Folder(IDS_CPU_NODE_FEATURES,
             {Leaf(IDS_CPU_NODE_STANDARD, tag(kSectionFeaturesStandard)),
              Leaf(IDS_CPU_NODE_STANDARDEX, tag(kSectionFeaturesStandardEx)),
              Leaf(IDS_CPU_NODE_EXTENDED, tag(kSectionFeaturesExtended)),
              Leaf(IDS_CPU_NODE_POWER, tag(kSectionFeaturesPower)),
              Leaf(IDS_CPU_NODE_STRUCTURED_EBX, tag(kSectionFeaturesStructuredEbx)),
              Leaf(IDS_CPU_NODE_STRUCTURED_ECX, tag(kSectionFeaturesStructuredEcx)),
              Leaf(IDS_CPU_NODE_STRUCTURED_EDX, tag(kSectionFeaturesStructuredEdx)),
              Leaf(IDS_CPU_NODE_STRUCTURED1_EAX, tag(kSectionFeaturesStructured1Eax)),
              Leaf(IDS_CPU_NODE_EXTENDEDEX, tag(kSectionFeaturesExtendedEx))}),
      Folder(IDS_CPU_NODE_CACHE,
             {Folder(IDS_CPU_NODE_LEVEL1, {Leaf(IDS_CPU_NODE_CODE, tag(kSectionCacheCode)),
                                           Leaf(IDS_CPU_NODE_DATA, tag(kSectionCacheData)),
                                           Leaf(IDS_CPU_NODE_UNIFIED, tag(kSectionCacheUnified))}),
              Leaf(IDS_CPU_NODE_LEVEL2, tag(kSectionCacheLevel2)),
              Leaf(IDS_CPU_NODE_LEVEL3, tag(kSectionCacheLevel3)),
              Leaf(IDS_CPU_NODE_TRACE, tag(kSectionCacheTrace))}),
      Leaf(IDS_CPU_NODE_ERRATA, tag(kSectionErrata)),
      Leaf(IDS_CPU_NODE_VENDOR, tag(kSectionVendor)),
      Leaf(IDS_CPU_NODE_TOPOLOGY, tag(kSectionTopology)),
  };
  return node;
}

}  // namespace

std::string FeatureSetVendorName(FeatureSetVendor value) {
  switch (value) {
    case FeatureSetVendor::Common: return CpuText(IDS_CPU_VALUE_COMMON);
    case FeatureSetVendor::Intel: return CpuText(IDS_CPU_VALUE_INTEL);
    case FeatureSetVendor::Amd: return CpuText(IDS_CPU_VALUE_AMD);
    case FeatureSetVendor::Cyrix: return CpuText(IDS_CPU_VALUE_CYRIX);
  }
  return CpuText(IDS_CPU_VALUE_UNKNOWN);
}

std::string CacheDetectMethodName(CacheDetectMethod value) {
  switch (value) {
    case CacheDetectMethod::StandardCpuid: return CpuText(IDS_CPU_VALUE_STANDARD_CPUID);
    case CacheDetectMethod::ExtendedCpuid: return CpuText(IDS_CPU_VALUE_EXTENDED_CPUID);
    case CacheDetectMethod::CombinedCpuid: return CpuText(IDS_CPU_VALUE_COMBINED_CPUID);
  }
  return CpuText(IDS_CPU_VALUE_UNKNOWN);
}

std::vector<InfoNode> BuildInfoTree(const TcxCpu& cpu) {
  std::vector<InfoNode> roots;
  roots.push_back(Leaf(IDS_CPU_NODE_COUNT, kTagProcessorCount));
  Ref<ICpuNumber> available = cpu.ProcessorCount()->Available();
  InfoNode processors{FillText(CpuText(IDS_CPU_NODE_PROCESSORS), {available->AsString()}),
                      kTagFolder,
                      {}};
  uint32_t count = ShownProcessors(available->Value());
  for (uint32_t p = 0; p < count; ++p)
    processors.children.push_back(ProcessorSubtree(cpu, p));
  roots.push_back(std::move(processors));
  roots.push_back(Leaf(IDS_CPU_NODE_TOPOLOGY, kTagMachineTopology));
  return roots;
}

bool InfoPageFacts::CountsArePartial(const TcxCpu& cpu) {
  if (!partial_) partial_ = cx::CountsArePartial(cpu.Context());
  return *partial_;
}

std::optional<CacheInstances> InfoPageFacts::CacheInstancesOf(const TcxCpu& cpu, uint32_t processor,
                                                             CacheKind kind) {
  auto it = cacheInstances_.find(kind);
  if (it == cacheInstances_.end())
    it = cacheInstances_.emplace(kind, CountCacheInstancesOfAll(cpu.Context(), kind)).first;
  // A processor beyond the system's count is not in the table.
  if (processor >= it->second.size()) return CountCacheInstances(cpu.Context(), processor, kind);
  return it->second[processor];
}

std::optional<Rows> InfoPageRows(const TcxCpu& cpu, int tag, InfoPageFacts* facts) {
  if (tag == kTagFolder) {
    Rows rows;
    Add(rows, IDS_CPU_ROW_NO_ITEMS, CpuText(IDS_CPU_ROW_DOUBLE_CLICK));
    return rows;
  }
  if (tag < 0) return Rows{};
  const int p = tag / 100;
  const int group = (tag - 100 * p) / 10 * 10;
  const int item = tag - 100 * p - group;
  if (static_cast<uint32_t>(p) >= kMaxProcessors) return Rows{};
  // Groups with a single page list item 0 only.
  bool single = group == 10 || group == 30 || group == 60 || group == 70 || group == 80;
  if (single && item != 0) return std::nullopt;
  if (group == 90 && item > 1) return std::nullopt;
  Ref<IProcessorInformation> info = cpu.Processors(p);
  switch (group) {
    case 90: return item == 0 ? ProcessorCountPage(cpu) : MachineTopologyPage(cpu);
    case 10: return ProcessorPage(*info);
    case 20:
      if (item > 2) return std::nullopt;
      return CpuidPage(*RangeOf(*info->Cpuid(), item));
    case 30: return SignaturePage(*info->Signature());
    case 40:
      if (item < 1 || item > static_cast<int>(kLastFeatureSet)) return std::nullopt;
      return FeatureSetPage(cpu, p, static_cast<FeatureSetType>(item),
                            *FeatureSetOf(*info->Features(), item));
    case 50:
      if (item > 5) {
        return std::nullopt;
      } else {
        Ref<ICpuCache> cache = CacheOf(*info->Cache(), item);
        Rows rows = CachePage(*cache);
        // An inconsistent size has no instance size to print either.
        if (cache->Available()->Value() && cache->RawSize().empty())
          AddCacheInstances(rows, cpu, p, item, facts);
        return rows;
      }
    case 60: return VendorPage(*info->Vendor());
    case 70: return ErrataPage(*info->Errata());
    case 80: return ProcessorTopologyPage(cpu, p);
    default: return Rows{};
  }
}

}  // namespace cx
