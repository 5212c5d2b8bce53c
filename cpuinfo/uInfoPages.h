#pragma once
// The pages of the Processor Explorer: the navigation tree of processors and their report
// sections, and the property rows of the page each tree node shows. Shared by the CPU
// information window (which puts the tree into its tree view and the rows into its
// two-column list) and by the cpureport tool (which prints them).
//
// Node tags. Every node carries a whole number that names its page. For processor p
// (from 0) the tag is p * 100 plus a section number; 90 and 100 are fixed:
//      90  processor count                 p*100+41..44  feature sets Standard,
//     100  folder (no page of its own:                    StandardEx, Extended, Power
//          one row "No Items")            p*100+45..49  feature sets 7.0 EBX, ECX, EDX,
//                                                         7.1 EAX, 0x80000001 ECX
//                                         p*100+50..52  level-1 caches code, data, unified
//   p*100+10  processor                   p*100+53..55  level-2, level-3, trace caches
//   p*100+20..22  CPUID Standard,         p*100+60  vendor
//          Extended, Transmeta            p*100+70  errata
//   p*100+30  signature                   p*100+80  topology of the processor
//      91  topology of the machine
//
// Tree, in this order (BuildInfoTree):
//   Processor Count (90)
//   Processors (n) (100)
//     #p <name> (p*100+10)
//       CPUID (100): Standard (20), Extended (21), Transmeta (22)
//       Signature (30)
//       Feature Sets (100): Standard (41), Standard (Ex) (42), Extended (43), Power (44),
//                           Structured (EBX) (45), Structured (ECX) (46), Structured (EDX) (47),
//                           Structured 1 (EAX) (48), Extended (Ex) (49)
//       Cache (100): Level 1 (100): Code (50), Data (51), Unified (52);
//                    Level 2 (53), Level 3 (54), Trace (55)
//       Errata (70)
//       Vendor (60)
//       Topology (80): APIC id, package, core, thread, core type (hybrid processors)
//   Topology (91): packages, cores, threads per core, cores of each type (hybrid),
//                  then the package as processor 0's registers give it ("Per package:
//                  logical processors", "... cores", "... threads per core"); the
//                  counts and the cache instances are marked "(counted from the
//                  sections present)" where a dump holds fewer processors than that
//                  package has
// A cache page ends in an Instances row ("2 x 16 MB") where the processor says how
// many logical processors share that cache.
//
// Pages are built anew from the library at every call; nothing is kept (but in an
// InfoPageFacts the caller passes, for as long as the caller keeps it). Building the
// processor page (section 10) measures that processor's clock (200 ms or more).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cpuinfo/cxCpu40.h"
#include "cpuinfo/cxCpuTopology.h"

namespace cx {

constexpr int kTagProcessorCount = 90;
constexpr int kTagFolder = 100;
constexpr int kTagMachineTopology = 91;

// Section numbers within a processor's hundred.
enum InfoSection : int {
  kSectionProcessor = 10,
  kSectionCpuidStandard = 20,
  kSectionCpuidExtended = 21,
  kSectionCpuidTransmeta = 22,
  kSectionSignature = 30,
  kSectionFeaturesStandard = 41,
  kSectionFeaturesStandardEx = 42,
  kSectionFeaturesExtended = 43,
  kSectionFeaturesPower = 44,
  kSectionFeaturesStructuredEbx = 45,
  kSectionFeaturesStructuredEcx = 46,
  kSectionFeaturesStructuredEdx = 47,
  kSectionFeaturesStructured1Eax = 48,
  kSectionFeaturesExtendedEx = 49,
  kSectionCacheCode = 50,
  kSectionCacheData = 51,
  kSectionCacheUnified = 52,
  kSectionCacheLevel2 = 53,
  kSectionCacheLevel3 = 54,
  kSectionCacheTrace = 55,
  kSectionVendor = 60,
  kSectionErrata = 70,
  kSectionTopology = 80,
};

constexpr int ProcessorNodeTag(uint32_t processor, InfoSection section) {
  return processor * 100 + section;
}

// What a row's value is, whatever its text looks like: a printed form (JSON) takes its
// type from this, never from the text.
enum class InfoValueKind : uint8_t {
  Text,   // a name, a speed, a hex number, "2 x 8.0 Mb", ...
  Flag,   // Yes / No; `number` 1 / 0
  Count,  // a whole number; `number` is it
  Size,   // a size shown as "1.3 Mb"; `number` is its exact number of bytes
  Speed,  // a clock shown as "4,392 Mhz"; `number` is it in whole MHz
  Percent,  // a share shown as "183 %"; `number` is it in whole per cent
};

struct InfoRow {
  std::string property;
  std::string value;  // as shown
  InfoValueKind kind = InfoValueKind::Text;
  uint64_t number = 0;

  // Rows compare as they are shown.
  friend bool operator==(const InfoRow& a, const InfoRow& b) {
    return a.property == b.property && a.value == b.value;
  }
};

struct InfoNode {
  std::string caption;
  int tag = kTagFolder;
  std::vector<InfoNode> children;
};

// The two roots of the tree, the processors' subtrees under the second. Reads each
// processor's name (and the processor count) once.
std::vector<InfoNode> BuildInfoTree(const TcxCpu& cpu);

// Facts of the whole machine that pages need, decoded at the first page that asks and
// kept for the lifetime of this object only: for a caller that builds every page at once
// (the cpureport tool), so that a page of each processor does not read every processor
// again. It holds no processor facts of its own, only what the library decoded.
class InfoPageFacts {
 public:
  // What CountCacheInstances(cpu.Context(), processor, kind) gives.
  std::optional<CacheInstances> CacheInstancesOf(const TcxCpu& cpu, uint32_t processor, CacheKind kind);
  // What cx::CountsArePartial(cpu.Context()) gives.
  bool CountsArePartial(const TcxCpu& cpu);

 private:
  std::optional<bool> partial_;
  std::map<CacheKind, std::vector<std::optional<CacheInstances>>> cacheInstances_;
};

// The rows of the page of node `tag`. An empty list for a group that has no page (the
// window empties its list); no value at all for an item number its group does not list,
// which no node carries (the window leaves its list as it was). With `facts`, the
// machine-wide facts come from it (the same rows, read once for many pages).
std::optional<std::vector<InfoRow>> InfoPageRows(const TcxCpu& cpu, int tag, InfoPageFacts* facts = nullptr);

// Display names of the vendor table's values ("Unknown" for a value outside them).
std::string FeatureSetVendorName(FeatureSetVendor value);
std::string CacheDetectMethodName(CacheDetectMethod value);

}  // namespace cx
