#pragma once
// Where each logical processor sits: its package, its core within the package, its
// thread within the core and, on hybrid processors, the type of its core; the machine's
// packages, cores and threads per core from those places; and how many instances of a
// cache the machine has, from the count of logical processors that share one.
//
// The place comes from the processor's (x2)APIC id and the widths of its fields:
//  - the extended topology leaves 0x1F, else 0xB (every vendor but Amd and Hygon): the
//    shift of the SMT level splits thread from core, the shift of the last level splits
//    the package off (a leaf that names no level above the threads is passed over);
//  - Amd and Hygon with topology extensions: the extended APIC id and threads per core
//    of 0x8000001E (EBX 15..8 from family 17h on; on family 15h that field counts the
//    cores of a compute unit, and each core has one thread), the package width of 0x80000008 ECX 15..12 (or the core count
//    ECX 7..0 when that is 0);
//  - else the legacy fields: the initial APIC id of leaf 1 EBX 31..24, the addressable
//    logical processors of leaf 1 EBX 23..16 (when HTT is set) and the addressable cores
//    of leaf 4 EAX 31..26 (Amd: 0x80000008 ECX 7..0).
// The core type is leaf 0x1A EAX 31..24 on a processor whose leaf 7 EDX bit 15 (hybrid)
// is set; on Amd and Hygon 0x80000026 sub-leaf 0 EBX 31..28 (0 performance, 1 efficient)
// where its EAX bit 30 (heterogeneous cores) is set.

#include <cstdint>
#include <optional>
#include <vector>

#include "cpuinfo/cxCpuCache.h"

namespace cx {

enum class CoreType : uint8_t { None, Performance, Efficient };

enum class TopologySource : uint8_t { Legacy, ExtendedLeaves, AmdExtended };

struct ThreadPlace {
  uint32_t apicId = 0;
  uint32_t package = 0;
  uint32_t core = 0;    // within the package
  uint32_t thread = 0;  // within the core
  CoreType coreType = CoreType::None;
  TopologySource source = TopologySource::Legacy;

  friend bool operator==(const ThreadPlace&, const ThreadPlace&) = default;
};

// The place of processor `processor` (pinned to it on a multi-processor instance).
ThreadPlace DecodeThreadPlace(const CpuContextRef& context, uint32_t processor);

// The place of an APIC id whose lowest `threadBits` bits number the thread and the
// bits up to `packageShift` the core.
ThreadPlace PlaceOfApicId(uint32_t apicId, uint32_t threadBits, uint32_t packageShift);

struct MachineTopology {
  uint32_t packages = 0;
  uint32_t cores = 0;
  uint32_t threadsPerCore = 0;  // the most threads any core has
  bool hybrid = false;          // some processor has a core type
  uint32_t performanceCores = 0;
  uint32_t efficientCores = 0;

  friend bool operator==(const MachineTopology&, const MachineTopology&) = default;
};

// Over every processor the system reports (at most kMaxProcessors). Processors that all give the
// same place (old multi-processor boards whose leaf 1 carries no APIC id) count as one
// package and core each.
MachineTopology DecodeMachineTopology(const CpuContextRef& context);

// What one processor's registers say of its package, whatever the source holds of the
// others: a count (leaf 0xB/0x1F levels, Amd's 0x80000008 and 0x8000001E), or the most
// that the package's id fields can address (`atMost`: Intel's leaf 1 EBX 23..16 and
// leaf 4 EAX 31..26, and the cores and threads of a hybrid processor, whose cores
// differ). A value
// of 0 is not known.
struct PackageFigure {
  uint32_t value = 0;
  bool atMost = false;

  friend bool operator==(const PackageFigure&, const PackageFigure&) = default;
};

struct PackageFigures {
  PackageFigure logicalProcessors;
  PackageFigure cores;
  PackageFigure threadsPerCore;

  friend bool operator==(const PackageFigures&, const PackageFigures&) = default;
};

// The package of `processor`, from its registers alone:
//  - threads per core: the SMT level's EBX 15..0 of leaf 0x1F/0xB; Amd and Hygon from
//    family 17h 0x8000001E EBX 15..8 + 1, before it 1;
//  - logical processors: the last level's EBX 15..0 of leaf 0x1F/0xB; else Amd and
//    Hygon 0x80000008 ECX 7..0 + 1; else leaf 1 EBX 23..16 where HTT is set (1 where not);
//  - cores: Amd and Hygon 0x80000008 ECX 7..0 + 1 (threads from family 17h on, so
//    divided by the threads per core); else the logical processors over the threads
//    per core where leaf 0xB gives both, or leaf 4 EAX 31..26 + 1.
PackageFigures DecodePackageFigures(const CpuContextRef& context, uint32_t processor);

// True when the source holds fewer processors than the first one's package has (a dump
// of one section, as most published dumps are): the machine's counts, the core-type mix
// and the cache instances then count what is present, not the machine.
bool CountsArePartial(const CpuContextRef& context);

struct CacheInstances {
  uint32_t count = 0;  // instances in the machine
  uint64_t size = 0;   // bytes of one instance
};

// How many instances of the cache of `kind` that `processor` uses the machine has: from
// the sharing count of leaf 4 EAX 25..14 (0x8000001D on Amd and Hygon), the processors
// whose cache of that kind has the same size and sharing are grouped by their APIC id
// above the sharing width. None when the processor does not say how its cache is shared.
std::optional<CacheInstances> CountCacheInstances(const CpuContextRef& context, uint32_t processor,
                                                  CacheKind kind);

// The same for each processor the system reports (entry p for processor p), reading
// every processor once instead of once per processor: for a caller that shows all of them.
std::vector<std::optional<CacheInstances>> CountCacheInstancesOfAll(const CpuContextRef& context,
                                                                    CacheKind kind);

}  // namespace cx
