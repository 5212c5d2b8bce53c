#include "cpuinfo/cxCpuTopology.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

namespace cx {
namespace {

constexpr uint32_t kMaxSubLeaves = 64;    // a broken source cannot loop forever
constexpr uint32_t kCacheParameters = 4;
constexpr uint32_t kHybridLeaf = 0x1A;
constexpr uint32_t kAmdSizes = 0x80000008;
constexpr uint32_t kAmdCacheTopology = 0x8000001D;
constexpr uint32_t kAmdTopology = 0x8000001E;
constexpr uint32_t kAmdThreadsPerCoreFamily = 0x17;
constexpr uint32_t kAmdExtendedTopology = 0x80000026;

uint32_t Bits(uint32_t v, int high, int low) {
  return (v >> low) & ((high - low == 31) ? 0xFFFFFFFFu : ((1u << (high - low + 1)) - 1u));
}

// The bits needed for `count` ids: the smallest n with 2^n >= count.
uint32_t WidthOf(uint32_t count) {
  uint32_t n = 0;
  while (n < 32 && (uint64_t{1} << n) < count) ++n;
  return n;
}

uint32_t LowBits(uint32_t v, uint32_t width) {
  return width >= 32 ? v : v & ((1u << width) - 1u);
}

// The registers of one processor, all read under one pin; zeros beyond the processor's
// highest standard or extended command.
class TProcessorLeaves {
 public:
  TProcessorLeaves(const CpuContextRef& context, uint32_t processor)
      : context_(*context), processor_(processor) {
    if (context_.MultiProcessor()) pin_.emplace(context_, processor);
    CpuidRegisters zero = Execute(0, 0);
    maxStandard_ = zero.EAX;
    amdRules_ = IsAmdLike(zero);
    uint32_t ext = Execute(0x80000000, 0).EAX;
    maxExtended_ = ext >= 0x80000000 ? ext : 0;
  }

  CpuidRegisters Read(uint32_t command, uint32_t subLeaf = 0) {
    bool extended = command >= 0x80000000;
    if (extended ? (maxExtended_ == 0 || command > maxExtended_) : command > maxStandard_) return {};
    return Execute(command, subLeaf);
  }
  uint32_t MaxStandard() const { return maxStandard_; }
  bool AmdRules() const { return amdRules_; }
  // The family of leaf 1 EAX: the base family, plus the extended family on family 0xF.
  uint32_t Family() {
    const uint32_t eax = Read(1).EAX;
    const uint32_t base = Bits(eax, 11, 8);
    return base == 0xF ? base + Bits(eax, 27, 20) : base;
  }
  bool TopologyExtensions() { return Bits(Read(0x80000001).ECX, 22, 22) != 0; }

 private:
  CpuidRegisters Execute(uint32_t command, uint32_t subLeaf) {
    return context_.Registers().Execute(processor_, command, subLeaf, 1);
  }
  // "AuthenticAMD" and "HygonGenuine" (EBX, EDX, ECX of leaf 0).
  static bool IsAmdLike(const CpuidRegisters& r) {
    return (r.EBX == 0x68747541 && r.EDX == 0x69746E65 && r.ECX == 0x444D4163) ||
           (r.EBX == 0x6F677948 && r.EDX == 0x6E65476E && r.ECX == 0x656E6975);
  }

  const TCpuContext& context_;
  uint32_t processor_;
  std::optional<TCpuAffinity> pin_;
  uint32_t maxStandard_ = 0;
  uint32_t maxExtended_ = 0;
  bool amdRules_ = false;
};

CoreType CoreTypeOf(TProcessorLeaves& leaves) {
  if (leaves.AmdRules()) {
    // 0x80000026 sub-leaf 0: EAX bit 30 heterogeneous cores, EBX 31..28 the core type.
    const CpuidRegisters r = leaves.Read(kAmdExtendedTopology, 0);
    if (Bits(r.EAX, 30, 30) == 0) return CoreType::None;
    switch (Bits(r.EBX, 31, 28)) {
      case 0: return CoreType::Performance;
      case 1: return CoreType::Efficient;
      default: return CoreType::None;
    }
  }
  if (leaves.MaxStandard() < kHybridLeaf || Bits(leaves.Read(7).EDX, 15, 15) == 0) return CoreType::None;
  switch (Bits(leaves.Read(kHybridLeaf).EAX, 31, 24)) {
    case 0x40: return CoreType::Performance;
    case 0x20: return CoreType::Efficient;
    default: return CoreType::None;
  }
}

// Leaf 0x1F or 0xB: the x2APIC id, the SMT shift and the shift of the last level.
std::optional<ThreadPlace> FromExtendedLeaves(TProcessorLeaves& leaves) {
  for (uint32_t leaf : {0x1Fu, 0x0Bu}) {
    if (leaves.MaxStandard() < leaf) continue;
    CpuidRegisters first = leaves.Read(leaf, 0);
    if (Bits(first.EBX, 15, 0) == 0 || Bits(first.ECX, 15, 8) == 0) continue;
    uint32_t threadBits = 0, packageShift = 0;
    bool aboveThreads = false;
    bool fits = true;
    uint32_t belowShift = 0, belowCount = 1;
    for (uint32_t sub = 0; sub < kMaxSubLeaves; ++sub) {
      CpuidRegisters r = leaves.Read(leaf, sub);
      uint32_t type = Bits(r.ECX, 15, 8);
      if (type == 0) break;
      uint32_t shift = Bits(r.EAX, 4, 0);
      if (type == 1) threadBits = shift;
      else aboveThreads = true;
      packageShift = std::max(packageShift, shift);
      // The units a level counts (its logical processors over those of the level below)
      // must fit in its id bits; a shift that leaves them no room contradicts the count.
      if (uint32_t count = Bits(r.EBX, 15, 0); count != 0) {
        uint32_t units = (count + belowCount - 1) / belowCount;
        if (shift < belowShift || (shift - belowShift < 16 && units > (1u << (shift - belowShift)))) fits = false;
        belowShift = shift;
        belowCount = std::max(belowCount, count);
      }
    }
    // A leaf that lists the thread level alone (some processors whose highest command
    // only just reaches 0xB) does not say where the package starts; one whose shifts
    // contradict its counts would place every processor on a made-up core.
    if (!aboveThreads || !fits) continue;
    ThreadPlace place = PlaceOfApicId(first.EDX, threadBits, packageShift);
    place.source = TopologySource::ExtendedLeaves;
    return place;
  }
  return std::nullopt;
}

// Amd and Hygon: 0x8000001E with 0x80000008.
std::optional<ThreadPlace> FromAmdLeaves(TProcessorLeaves& leaves) {
  CpuidRegisters sizes = leaves.Read(kAmdSizes);
  uint32_t packageShift = Bits(sizes.ECX, 15, 12);
  if (packageShift == 0) packageShift = WidthOf(Bits(sizes.ECX, 7, 0) + 1);
  if (!leaves.TopologyExtensions()) return std::nullopt;
  CpuidRegisters topology = leaves.Read(kAmdTopology);
  // EBX 15..8 counts the threads of a core from family 17h on; on the family 15h line it
  // counts the cores of a compute unit, each core one thread.
  uint32_t threadBits = leaves.Family() >= kAmdThreadsPerCoreFamily ? WidthOf(Bits(topology.EBX, 15, 8) + 1) : 0;
  ThreadPlace place = PlaceOfApicId(topology.EAX, threadBits, std::max(packageShift, threadBits));
  place.source = TopologySource::AmdExtended;
  return place;
}

ThreadPlace FromLegacyFields(TProcessorLeaves& leaves) {
  CpuidRegisters leaf1 = leaves.Read(1);
  uint32_t apicId = Bits(leaf1.EBX, 31, 24);
  bool htt = Bits(leaf1.EDX, 28, 28) != 0;
  uint32_t logical = htt ? std::max(1u, Bits(leaf1.EBX, 23, 16)) : 1;
  uint32_t cores = 1;
  if (leaves.AmdRules()) {
    CpuidRegisters sizes = leaves.Read(kAmdSizes);
    if (htt && sizes != CpuidRegisters{}) cores = Bits(sizes.ECX, 7, 0) + 1;
  } else if (CpuidRegisters r = leaves.Read(kCacheParameters, 0); Bits(r.EAX, 4, 0) != 0) {
    cores = Bits(r.EAX, 31, 26) + 1;
  }
  uint32_t packageShift = WidthOf(std::max(logical, cores));
  uint32_t threadBits = cores >= logical ? 0 : WidthOf(logical / cores);
  return PlaceOfApicId(apicId, threadBits, packageShift);
}

// The cache-parameter sub-leaf of `kind` (leaf 4, or 0x8000001D on Amd and Hygon).
std::optional<CpuidRegisters> SharingLeaf(TProcessorLeaves& leaves, CacheKind kind) {
  uint32_t command = kCacheParameters;
  if (leaves.AmdRules()) {
    if (!leaves.TopologyExtensions()) return std::nullopt;
    command = kAmdCacheTopology;
  }
  for (uint32_t sub = 0; sub < kMaxSubLeaves; ++sub) {
    CpuidRegisters r = leaves.Read(command, sub);
    if (Bits(r.EAX, 4, 0) == 0) break;
    if (Leaf4Matches(r, kind)) return r;
  }
  return std::nullopt;
}

// The APIC id alone, as the place reads it, with fewer commands.
uint32_t ApicIdOf(TProcessorLeaves& leaves) {
  if (leaves.AmdRules()) {
    if (leaves.TopologyExtensions()) return leaves.Read(kAmdTopology).EAX;
  } else if (leaves.MaxStandard() >= 0x0B) {
    CpuidRegisters r = leaves.Read(0x0B, 0);
    if (Bits(r.EBX, 15, 0) != 0 && Bits(r.ECX, 15, 8) != 0 && Bits(leaves.Read(0x0B, 1).ECX, 15, 8) != 0)
      return r.EDX;
  }
  return Bits(leaves.Read(1).EBX, 31, 24);
}

ThreadPlace PlaceOf(TProcessorLeaves& leaves) {
  std::optional<ThreadPlace> place =
      leaves.AmdRules() ? FromAmdLeaves(leaves) : FromExtendedLeaves(leaves);
  ThreadPlace out = place ? *place : FromLegacyFields(leaves);
  out.coreType = CoreTypeOf(leaves);
  return out;
}

uint32_t ProcessorsOf(const CpuContextRef& context) {
  return ShownProcessors(context->System().ProcessorCount());
}

// What the instance count needs of one processor's cache of a kind: its sharing leaf
// (none when the processor does not say how the cache is shared) and its APIC id.
struct CacheSharing {
  std::optional<CpuidRegisters> leaf;
  uint32_t apicId = 0;
};

CacheSharing SharingOf(const CpuContextRef& context, uint32_t processor, CacheKind kind) {
  TProcessorLeaves leaves(context, processor);
  CacheSharing out;
  out.leaf = SharingLeaf(leaves, kind);
  if (out.leaf) out.apicId = ApicIdOf(leaves);
  return out;
}

// Every processor the system reports, each read once under its own pin.
std::vector<CacheSharing> MachineSharing(const CpuContextRef& context, CacheKind kind) {
  const uint32_t count = ProcessorsOf(context);
  std::vector<CacheSharing> machine;
  machine.reserve(count);
  for (uint32_t p = 0; p < count; ++p) machine.push_back(SharingOf(context, p, kind));
  return machine;
}

// The processors whose cache has the same size and sharing as `own` are grouped by their
// APIC id above the sharing width.
std::optional<CacheInstances> InstancesOf(const CacheSharing& own, const std::vector<CacheSharing>& machine) {
  if (!own.leaf) return std::nullopt;
  const uint32_t sharing = Bits(own.leaf->EAX, 25, 14) + 1;
  const uint32_t shift = WidthOf(sharing);
  const uint64_t size = CacheFromLeaf4(*own.leaf).size;
  if (size == 0) return std::nullopt;
  std::set<uint32_t> instances;
  for (const CacheSharing& theirs : machine) {
    if (!theirs.leaf || Bits(theirs.leaf->EAX, 25, 14) + 1 != sharing || CacheFromLeaf4(*theirs.leaf).size != size)
      continue;
    instances.insert(shift >= 32 ? 0 : theirs.apicId >> shift);
  }
  // A processor that is not among the system's count still has its own cache.
  return CacheInstances{std::max<uint32_t>(1, static_cast<uint32_t>(instances.size())), size};
}

}  // namespace

PackageFigures DecodePackageFigures(const CpuContextRef& context, uint32_t processor) {
  TProcessorLeaves leaves(context, processor);
  const CpuidRegisters leaf1 = leaves.Read(1);
  const bool htt = Bits(leaf1.EDX, 28, 28) != 0;
  const bool hybrid = !leaves.AmdRules() && leaves.MaxStandard() >= 7 && Bits(leaves.Read(7).EDX, 15, 15) != 0;
  // The levels of leaf 0x1F, else 0xB: counts of 16 bits, which no 8-bit field caps.
  PackageFigures out;
  for (uint32_t leaf : {0x1Fu, 0x0Bu}) {
    if (leaves.MaxStandard() < leaf || out.threadsPerCore.value != 0) continue;
    for (uint32_t sub = 0; sub < kMaxSubLeaves; ++sub) {
      const CpuidRegisters r = leaves.Read(leaf, sub);
      const uint32_t type = Bits(r.ECX, 15, 8);
      if (type == 0) break;
      if (type == 1) out.threadsPerCore = {Bits(r.EBX, 15, 0), hybrid};
      else out.logicalProcessors = {Bits(r.EBX, 15, 0), false};
    }
  }
  if (leaves.AmdRules()) {
    const bool threadsField = leaves.Family() >= kAmdThreadsPerCoreFamily;
    if (!threadsField) out.threadsPerCore = {1, false};
    else if (leaves.TopologyExtensions()) out.threadsPerCore = {Bits(leaves.Read(kAmdTopology).EBX, 15, 8) + 1, false};
    const CpuidRegisters sizes = leaves.Read(kAmdSizes);
    if (out.logicalProcessors.value != 0) {
      // leaf 0xB's core level, where 0x80000008 ECX 7..0 stops at 256
    } else if (sizes != CpuidRegisters{}) {
      out.logicalProcessors = {Bits(sizes.ECX, 7, 0) + 1, false};
    } else {
      out.logicalProcessors = {htt ? std::max(1u, Bits(leaf1.EBX, 23, 16)) : 1u, false};
    }
    if (!threadsField) out.cores = out.logicalProcessors;
    else if (out.threadsPerCore.value != 0) out.cores = {out.logicalProcessors.value / out.threadsPerCore.value, false};
    return out;
  }
  if (out.logicalProcessors.value == 0) {
    out.logicalProcessors = htt ? PackageFigure{std::max(1u, Bits(leaf1.EBX, 23, 16)), true} : PackageFigure{1, false};
  }
  const CpuidRegisters leaf4 = leaves.MaxStandard() >= kCacheParameters ? leaves.Read(kCacheParameters, 0) : CpuidRegisters{};
  if (!out.logicalProcessors.atMost && out.threadsPerCore.value != 0 && !hybrid) {
    out.cores = {out.logicalProcessors.value / out.threadsPerCore.value, false};
  } else if (Bits(leaf4.EAX, 4, 0) != 0) {
    out.cores = {Bits(leaf4.EAX, 31, 26) + 1, true};
  } else if (!htt) {
    out.cores = {1, false};
  }
  if (out.threadsPerCore.value == 0 && out.cores.value != 0)
    out.threadsPerCore = {std::max(1u, out.logicalProcessors.value / out.cores.value), true};
  return out;
}

bool CountsArePartial(const CpuContextRef& context) {
  if (!context->System().RecordedSections()) return false;
  const uint32_t present = ShownProcessors(context->System().ProcessorCount());
  return present < DecodePackageFigures(context, 0).logicalProcessors.value;
}

ThreadPlace PlaceOfApicId(uint32_t apicId, uint32_t threadBits, uint32_t packageShift) {
  packageShift = std::min(packageShift, 32u);
  threadBits = std::min(threadBits, packageShift);
  ThreadPlace place;
  place.apicId = apicId;
  place.package = packageShift >= 32 ? 0 : apicId >> packageShift;
  place.core = LowBits(apicId, packageShift) >> threadBits;
  place.thread = LowBits(apicId, threadBits);
  return place;
}

ThreadPlace DecodeThreadPlace(const CpuContextRef& context, uint32_t processor) {
  TProcessorLeaves leaves(context, processor);
  return PlaceOf(leaves);
}


MachineTopology DecodeMachineTopology(const CpuContextRef& context) {
  const uint32_t count = ProcessorsOf(context);
  std::vector<ThreadPlace> places;
  places.reserve(count);
  for (uint32_t p = 0; p < count; ++p) places.push_back(DecodeThreadPlace(context, p));

  MachineTopology machine;
  bool allSame = count > 1 && std::all_of(places.begin(), places.end(), [&](const ThreadPlace& t) {
                   return t.apicId == places[0].apicId;
                 });
  if (allSame) {
    machine.packages = machine.cores = count;
    machine.threadsPerCore = 1;
    return machine;
  }
  std::set<uint32_t> packages;
  std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> cores;  // package, core, threads
  std::set<std::pair<uint32_t, uint32_t>> performance, efficient;
  for (const ThreadPlace& t : places) {
    packages.insert(t.package);
    auto it = std::find_if(cores.begin(), cores.end(), [&](const auto& c) {
      return std::get<0>(c) == t.package && std::get<1>(c) == t.core;
    });
    if (it == cores.end()) cores.emplace_back(t.package, t.core, 1);
    else ++std::get<2>(*it);
    if (t.coreType == CoreType::Performance) performance.insert({t.package, t.core});
    if (t.coreType == CoreType::Efficient) efficient.insert({t.package, t.core});
  }
  machine.packages = static_cast<uint32_t>(packages.size());
  machine.cores = static_cast<uint32_t>(cores.size());
  for (const auto& c : cores) machine.threadsPerCore = std::max(machine.threadsPerCore, std::get<2>(c));
  machine.hybrid = !performance.empty() || !efficient.empty();
  machine.performanceCores = static_cast<uint32_t>(performance.size());
  machine.efficientCores = static_cast<uint32_t>(efficient.size());
  return machine;
}

std::optional<CacheInstances> CountCacheInstances(const CpuContextRef& context, uint32_t processor,
                                                  CacheKind kind) {
  if (kind == CacheKind::Trace) return std::nullopt;
  CacheSharing own = SharingOf(context, processor, kind);
  if (!own.leaf) return std::nullopt;
  return InstancesOf(own, MachineSharing(context, kind));
}

std::vector<std::optional<CacheInstances>> CountCacheInstancesOfAll(const CpuContextRef& context,
                                                                    CacheKind kind) {
  std::vector<std::optional<CacheInstances>> out(ProcessorsOf(context));
  if (kind == CacheKind::Trace) return out;
  const std::vector<CacheSharing> machine = MachineSharing(context, kind);
  // Processors whose caches have the same sharing leaf give the same answer: each
  // distinct leaf is counted once (a hybrid machine has two or three of them).
  std::vector<std::pair<CpuidRegisters, std::optional<CacheInstances>>> counted;
  for (size_t p = 0; p < out.size(); ++p) {
    if (!machine[p].leaf) continue;
    auto it = std::find_if(counted.begin(), counted.end(),
                           [&](const auto& c) { return c.first == *machine[p].leaf; });
    if (it == counted.end()) it = counted.insert(counted.end(), {*machine[p].leaf, InstancesOf(machine[p], machine)});
    out[p] = it->second;
  }
  return out;
}

}  // namespace cx
