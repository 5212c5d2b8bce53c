#include "cpuinfo/cxCpuCache.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

namespace cx {
namespace {

using K = CacheKind;

// Ways of the rows: a plain count, as the manual gives it.
constexpr uint8_t kNone = 0;

// The first 36 rows stand in their original order; the manual's other cache descriptors
// follow them. Only the order among rows of one kind matters (the last sized match wins),
// and a sized row always wins over 0x40.
constexpr CacheDescriptorRecord kDescriptors[] = {
    {0x06, K::Level1Code, 4, 8, 32},     {0x08, K::Level1Code, 4, 16, 32},
    {0x30, K::Level1Code, 8, 32, 64},    {0x0A, K::Level1Data, 2, 8, 32},
    {0x0C, K::Level1Data, 4, 16, 32},    {0x2C, K::Level1Data, 8, 32, 64},
    {0x66, K::Level1Data, 4, 8, 64},     {0x67, K::Level1Data, 4, 16, 64},
    {0x68, K::Level1Data, 4, 32, 64},    {0x39, K::Level2, 4, 128, 64},
    {0x3B, K::Level2, 2, 128, 64},       {0x3C, K::Level2, 4, 256, 64},
    {0x40, K::Level2, kNone, 0, 0},      {0x41, K::Level2, 4, 128, 32},
    {0x42, K::Level2, 4, 256, 32},       {0x43, K::Level2, 4, 512, 32},
    {0x44, K::Level2, 4, 1024, 32},      {0x45, K::Level2, 4, 2048, 32},
    {0x79, K::Level2, 8, 128, 64},       {0x7A, K::Level2, 8, 256, 64},
    {0x7B, K::Level2, 8, 512, 64},       {0x7C, K::Level2, 8, 1024, 64},
    {0x82, K::Level2, 8, 256, 32},       {0x83, K::Level2, 8, 512, 32},
    {0x84, K::Level2, 8, 1024, 32},      {0x85, K::Level2, 8, 2048, 32},
    {0x86, K::Level2, 4, 512, 64},       {0x87, K::Level2, 8, 1024, 64},
    {0x22, K::Level3, 4, 512, 64},       {0x23, K::Level3, 8, 1024, 64},
    {0x25, K::Level3, 8, 2048, 64},      {0x29, K::Level3, 8, 4096, 64},
    {0x40, K::Level3, kNone, 0, 0},      {0x70, K::Trace, 8, 12, 0},
    {0x71, K::Trace, 8, 16, 0},          {0x72, K::Trace, 8, 32, 0},
    // The rest of the manual's table.
    {0x09, K::Level1Code, 4, 32, 64},    {0x0D, K::Level1Data, 4, 16, 64},
    {0x0E, K::Level1Data, 6, 24, 64},    {0x60, K::Level1Data, 8, 16, 64},
    {0x1D, K::Level2, 2, 128, 64},       {0x21, K::Level2, 8, 256, 64},
    {0x24, K::Level2, 16, 1024, 64},     {0x3A, K::Level2, 6, 192, 64},
    {0x3D, K::Level2, 6, 384, 64},       {0x3E, K::Level2, 4, 512, 64},
    {0x48, K::Level2, 12, 3072, 64},     {0x49, K::Level2, 16, 4096, 64},
    {0x4E, K::Level2, 24, 6144, 64},     {0x78, K::Level2, 4, 1024, 64},
    {0x7D, K::Level2, 8, 2048, 64},      {0x7F, K::Level2, 2, 512, 64},
    {0x80, K::Level2, 8, 512, 64},       {0x46, K::Level3, 4, 4096, 64},
    {0x47, K::Level3, 8, 8192, 64},      {0x49, K::Level3, 16, 4096, 64},
    {0x4A, K::Level3, 12, 6144, 64},     {0x4B, K::Level3, 16, 8192, 64},
    {0x4C, K::Level3, 12, 12288, 64},    {0x4D, K::Level3, 16, 16384, 64},
    {0xD0, K::Level3, 4, 512, 64},       {0xD1, K::Level3, 4, 1024, 64},
    {0xD2, K::Level3, 4, 2048, 64},      {0xD6, K::Level3, 8, 1024, 64},
    {0xD7, K::Level3, 8, 2048, 64},      {0xD8, K::Level3, 8, 4096, 64},
    {0xDC, K::Level3, 12, 1536, 64},     {0xDD, K::Level3, 12, 3072, 64},
    {0xDE, K::Level3, 12, 6144, 64},     {0xE2, K::Level3, 16, 2048, 64},
    {0xE3, K::Level3, 16, 4096, 64},     {0xE4, K::Level3, 16, 8192, 64},
    {0xEA, K::Level3, 24, 12288, 64},    {0xEB, K::Level3, 24, 18432, 64},
    {0xEC, K::Level3, 24, 24576, 64},    {0x73, K::Trace, 8, 64, 0},
};

// 0x49 is a level-3 cache on the Xeon MP of family 15, model 6, a level-2 cache on
// every other processor.
constexpr uint8_t kLevel2OrLevel3 = 0x49;

constexpr uint32_t kCacheParameters = 4;           // Intel deterministic cache parameters
constexpr uint32_t kLevel1Leaf = 0x80000005;
constexpr uint32_t kLevel2Leaf = 0x80000006;
constexpr uint32_t kCacheTopology = 0x8000001D;    // the same fields for the extended path
constexpr uint32_t kUnusedLeaf = 0x80000099;       // no cache of the kind on that path
constexpr uint32_t kMaxSubLeaves = 64;             // a broken source cannot loop forever

uint32_t Bits(uint32_t v, int high, int low) {
  return (v >> low) & ((high - low == 31) ? 0xFFFFFFFFu : ((1u << (high - low + 1)) - 1u));
}

uint32_t ClampBytes(uint64_t bytes) {
  return bytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes);
}

CacheWays Ways(uint32_t n) {
  if (n == 0) return {};
  if (n == 1) return {CacheWays::Kind::Direct, 1};
  return {CacheWays::Kind::Ways, n};
}

// Level and type of a command-4 (or 0x8000001D) sub-leaf; type 0 ends the list.
uint32_t Leaf4Type(const CpuidRegisters& r) { return Bits(r.EAX, 4, 0); }
uint32_t Leaf4Level(const CpuidRegisters& r) { return Bits(r.EAX, 7, 5); }

// Registers of a command the range table does not cover (0x8000001D lies beyond
// 0x80000008), read when the processor's extended range reaches it.
CpuidRegisters ReadBeyondRange(const CpuContextRef& context, uint32_t processor,
                               uint32_t command, uint32_t subLeaf) {
  std::optional<TCpuAffinity> pin;
  if (context->MultiProcessor()) pin.emplace(*context, processor);
  if (HighestCommand(*context, processor, CpuidRange::Extended) < command) return {};
  return context->Registers().Execute(processor, command, subLeaf, 1);
}

// The first sub-leaf of a cache-parameter command that describes `kind`.
std::optional<CacheFacts> FindInCacheParameters(const CpuContextRef& context, uint32_t processor,
                                                uint32_t command, CacheKind kind) {
  for (uint32_t sub = 0; sub < kMaxSubLeaves; ++sub) {
    CpuidRegisters r = command == kCacheParameters
                           ? ReadCpuid(context, processor, command, 1, sub)
                           : ReadBeyondRange(context, processor, command, sub);
    if (Leaf4Type(r) == 0) break;
    if (Leaf4Matches(r, kind)) return CacheFromLeaf4(r);
  }
  return std::nullopt;
}

uint32_t LeafOfExtendedKind(CacheKind kind) {
  switch (kind) {
    case K::Level1Code:
    case K::Level1Data: return kLevel1Leaf;
    case K::Level2:
    case K::Level3: return kLevel2Leaf;
    default: return kUnusedLeaf;
  }
}

}  // namespace

std::span<const CacheDescriptorRecord> CacheDescriptorTable() { return kDescriptors; }

CacheWays AssociativityTableEntry(uint8_t index) {
  static constexpr CacheWays kTable[7] = {
      {CacheWays::Kind::None, 0}, {CacheWays::Kind::Direct, 1}, {CacheWays::Kind::Ways, 2},
      {CacheWays::Kind::Ways, 4}, {CacheWays::Kind::Ways, 8},   {CacheWays::Kind::Ways, 16},
      {CacheWays::Kind::Full, 0}};
  return index < 7 ? kTable[index] : CacheWays{};
}

CacheWays DecodeExtendedAssociativity(uint32_t code) {
  static constexpr uint32_t kWays[16] = {0, 1, 2, 3, 4, 6, 8, 0, 16, 0, 32, 48, 64, 96, 128, 0};
  if (code == 15) return {CacheWays::Kind::Full, 0};
  if (code > 15 || code == 7 || code == 9) return {CacheWays::Kind::Unknown, 0};
  return Ways(kWays[code]);
}

CacheWays DecodeLevel1Associativity(uint32_t field) {
  if (field == 0xFF) return {CacheWays::Kind::Full, 0};
  return Ways(field);
}

// --- descriptors -------------------------------------------------------------------------

TCpuCacheDescriptors::TCpuCacheDescriptors(const CpuContextRef& context, uint32_t processor,
                                           CacheKind kind) {
  CpuidRegisters r;
  CpuVendor vendor = DetectVendor(context, processor);
  // An unknown vendor's extended leaves are in AMD's layout, if anything: only command
  // 2 holds descriptors there.
  if (vendor == CpuVendor::Intel || vendor == CpuVendor::Unknown) {
    uint32_t rounds = ReadCpuid(context, processor, 2).EAX & 0xFF;
    r = ReadCpuid(context, processor, 2, static_cast<int32_t>(rounds));
  } else {
    bool level1 = kind != K::Level2 && kind != K::Level3;
    r = ReadCpuid(context, processor, level1 ? kLevel1Leaf : kLevel2Leaf);
  }
  const uint32_t regs[4] = {r.EAX, r.EBX, r.ECX, r.EDX};
  for (int i = 0; i < 4; ++i) {
    if (regs[i] & 0x80000000u) continue;  // bit 31: no valid descriptors in it
    for (int b = 0; b < 4; ++b) cells_[4 * i + b] = static_cast<uint8_t>(regs[i] >> (8 * b));
  }
}

uint32_t TCpuCacheDescriptors::Descriptor(uint8_t position) const {
  return position >= 1 && position <= 16 ? cells_[position - 1] : 0;
}

bool TCpuCacheDescriptors::Has(uint8_t value) const {
  return std::find(std::begin(cells_), std::end(cells_), value) != std::end(cells_);
}

Ref<ICpuBoolean> TCpuCacheDescriptors::HasDescriptor(uint8_t value) const {
  return MakeCpuBoolean(Has(value));
}

// --- associativity -----------------------------------------------------------------------

Ref<ICpuNumber> TCpuCacheAssociativity::Value() const {
  switch (ways_.kind) {
    case CacheWays::Kind::Direct: return MakeCpuNumber(1);
    case CacheWays::Kind::Full: return MakeCpuNumber(15);
    case CacheWays::Kind::Ways:
      for (uint32_t code = 2; code < 15; ++code) {
        CacheWays coded = DecodeExtendedAssociativity(code);
        if (coded == ways_) return MakeCpuNumber(code);
      }
      return MakeCpuNumber(ways_.ways);
    default: return MakeCpuNumber(0);
  }
}

std::string TCpuCacheAssociativity::Name() const {
  switch (ways_.kind) {
    case CacheWays::Kind::Direct: return CpuText(IDS_CPU_ASSOC_DIRECT);
    case CacheWays::Kind::Full: return CpuText(IDS_CPU_ASSOC_FULL);
    case CacheWays::Kind::Ways:
      return FillText(CpuText(IDS_CPU_ASSOC_WAYS), {std::to_string(ways_.ways)});
    case CacheWays::Kind::Unknown: return CpuText(IDS_CPU_ASSOC_UNKNOWN);
    default: return CpuText(IDS_CPU_ASSOC_NONE);
  }
}

// --- the common accessors ------------------------------------------------------------------

Ref<ICpuCacheAssociativity> TCpuCacheBase::Associativity() const {
  return std::make_shared<TCpuCacheAssociativity>(facts_.size != 0 ? facts_.ways : CacheWays{});
}

Ref<ICpuBoolean> TCpuCacheBase::Available() const { return MakeCpuBoolean(facts_.size != 0); }

Ref<ICpuNumber> TCpuCacheBase::LineSize() const {
  return MakeCpuNumber(facts_.size != 0 ? facts_.lineSize : 0);
}

Ref<ICpuNumber> TCpuCacheBase::Size() const { return MakeCpuNumber(ClampBytes(facts_.size)); }

// --- decoding rules --------------------------------------------------------------------------

CacheFacts CacheFromDescriptors(const uint8_t (&cells)[16], CacheKind kind, bool xeonMp) {
  CacheFacts facts;
  for (const CacheDescriptorRecord& row : kDescriptors) {
    if (row.kind != kind || row.descriptor == 0 || row.sizeKb == 0) continue;
    if (row.descriptor == kLevel2OrLevel3 && (kind == K::Level3) != xeonMp) continue;
    if (std::find(std::begin(cells), std::end(cells), row.descriptor) == std::end(cells)) continue;
    // The last matching row wins, for size, line size and associativity alike. 0x40
    // ("no level 2", or "no level 3" beside a level-2 descriptor) only confirms that
    // no row of the kind matched: the cache stays absent.
    facts.size = uint32_t{row.sizeKb} * 1024;
    facts.lineSize = row.lineSize;
    facts.ways = DecodeLevel1Associativity(row.ways);
  }
  return facts;
}

bool Leaf4Matches(const CpuidRegisters& r, CacheKind kind) {
  uint32_t type = Leaf4Type(r);  // 1 data, 2 code, 3 unified
  uint32_t level = Leaf4Level(r);
  switch (kind) {
    case K::Level1Code: return level == 1 && type == 2;
    case K::Level1Data: return level == 1 && type == 1;
    case K::Level1Unified: return level == 1 && type == 3;
    case K::Level2: return level == 2 && type != 0;
    case K::Level3: return level == 3 && type != 0;
    default: return false;  // command 4 names no trace cache
  }
}

CacheFacts CacheFromLeaf4(const CpuidRegisters& r) {
  uint64_t ways = Bits(r.EBX, 31, 22) + 1ull;
  uint64_t partitions = Bits(r.EBX, 21, 12) + 1ull;
  uint64_t line = Bits(r.EBX, 11, 0) + 1ull;
  uint64_t sets = uint64_t{r.ECX} + 1ull;
  CacheFacts facts;
  // All four fields at their largest give 2^64 bytes: no such cache, and no 64-bit
  // number either. The cache is there; its size is the raw geometry.
  uint64_t bytes = 0;
  if (__builtin_mul_overflow(ways * partitions, line, &bytes) || __builtin_mul_overflow(bytes, sets, &bytes)) {
    bytes = UINT64_MAX;
    facts.rawSize = std::to_string(ways) + " x " + std::to_string(partitions) + " x " + std::to_string(line) +
                    " x " + std::to_string(sets);
  }
  facts.size = bytes;
  facts.lineSize = static_cast<uint32_t>(line);
  facts.ways = (r.EAX & (1u << 9)) ? CacheWays{CacheWays::Kind::Full, 0}
                                   : Ways(static_cast<uint32_t>(ways));
  return facts;
}

CacheFacts CacheFromExtendedLeaves(const CpuidRegisters& leaf5, const CpuidRegisters& leaf6,
                                   CacheKind kind, CpuVendor vendor, uint32_t family,
                                   uint32_t model) {
  CacheFacts facts;
  switch (kind) {
    case K::Level1Code:
    case K::Level1Data: {
      uint32_t reg = kind == K::Level1Code ? leaf5.EDX : leaf5.ECX;
      facts.size = Bits(reg, 31, 24) * 1024;
      facts.lineSize = Bits(reg, 7, 0);
      facts.ways = DecodeLevel1Associativity(Bits(reg, 23, 16));
      break;
    }
    case K::Level2: {
      // Only the C3 cores of family 6, models 7 and 8, put the size in bits 31..24; every
      // later Centaur core (Nehemiah, C7, Nano) uses bits 31..16 like everyone else.
      // Those cores lay the level-2 field out as a level-1 field: size in bits 31..24,
      // a plain count of ways in bits 23..16, the line in bits 7..0.
      bool c3Erratum = vendor == CpuVendor::Idt && family == 6 && (model == 7 || model == 8);
      uint32_t kb = c3Erratum ? Bits(leaf6.ECX, 31, 24) : Bits(leaf6.ECX, 31, 16);
      facts.size = kb * 1024;
      facts.lineSize = Bits(leaf6.ECX, 7, 0);
      if (c3Erratum) {
        facts.ways = DecodeLevel1Associativity(Bits(leaf6.ECX, 23, 16));
        break;
      }
      uint32_t code = vendor == CpuVendor::Amd && family == 6 ? 8 : Bits(leaf6.ECX, 15, 12);
      facts.ways = DecodeExtendedAssociativity(code);
      break;
    }
    case K::Level3:
      facts.size = uint64_t{Bits(leaf6.EDX, 31, 18)} * 512 * 1024;
      facts.lineSize = Bits(leaf6.EDX, 7, 0);
      facts.ways = DecodeExtendedAssociativity(Bits(leaf6.EDX, 15, 12));
      break;
    default: break;
  }
  return facts;
}

// --- the two cache classes ---------------------------------------------------------------------

TCacheByDescriptor::TCacheByDescriptor(const CpuContextRef& context, uint32_t processor,
                                       CacheKind kind)
    : descriptors_(std::make_shared<TCpuCacheDescriptors>(context, processor, kind)) {
  uint8_t cells[16];
  for (uint8_t i = 0; i < 16; ++i) cells[i] = static_cast<uint8_t>(descriptors_->Descriptor(i + 1));
  bool xeonMp = false;
  if (kind == K::Level2 || kind == K::Level3) {
    CpuFamilyModelStepping s = ReadFamilyModelStepping(context, processor);
    xeonMp = s.family == 15 && s.model == 6;
  }
  if (kind != K::Trace && DetectVendor(context, processor) == CpuVendor::Intel &&
      CommandAvailable(*context, processor, kCacheParameters)) {
    if (auto found = FindInCacheParameters(context, processor, kCacheParameters, kind)) {
      facts_ = std::move(*found);
      return;
    }
  }
  facts_ = CacheFromDescriptors(cells, kind, xeonMp);
}

TCacheByExtendedCpuid::TCacheByExtendedCpuid(const CpuContextRef& context, uint32_t processor,
                                             CacheKind kind)
    : registers_(std::make_shared<TCpuid>(context, processor, LeafOfExtendedKind(kind))) {
  uint32_t leaf = LeafOfExtendedKind(kind);
  if (leaf == kUnusedLeaf) return;  // no level-1 unified or trace cache on this path
  CpuVendor vendor = DesignVendor(DetectVendor(context, processor));
  if (vendor == CpuVendor::Amd) {
    if (auto found = FindInCacheParameters(context, processor, kCacheTopology, kind)) {
      facts_ = std::move(*found);
      return;
    }
  }
  CpuFamilyModelStepping signature;
  if (kind == K::Level2) signature = ReadFamilyModelStepping(context, processor);
  const CpuidRegisters& r = registers_->Registers();
  facts_ = CacheFromExtendedLeaves(leaf == kLevel1Leaf ? r : CpuidRegisters{},
                                   leaf == kLevel2Leaf ? r : CpuidRegisters{}, kind, vendor,
                                   signature.family, signature.model);
  // Code 9: the ways are given by the cache topology leaf.
  if ((kind == K::Level2 || kind == K::Level3) && facts_.size != 0 &&
      facts_.ways.kind == CacheWays::Kind::Unknown &&
      Bits(kind == K::Level2 ? r.ECX : r.EDX, 15, 12) == 9) {
    if (auto found = FindInCacheParameters(context, processor, kCacheTopology, kind))
      facts_.ways = found->ways;
  }
}

// --- entry objects ------------------------------------------------------------------------------

Ref<ICpuCache> MakeCpuCache(const CpuContextRef& context, uint32_t processor, bool useExtended,
                            CacheKind kind) {
  if (useExtended) return std::make_shared<TCacheByExtendedCpuid>(context, processor, kind);
  return std::make_shared<TCacheByDescriptor>(context, processor, kind);
}

Ref<ICpuCache> TCpuSegmentedCache::Code() const {
  return MakeCpuCache(context_, processor_, useExtended_, K::Level1Code);
}
Ref<ICpuCache> TCpuSegmentedCache::Data() const {
  return MakeCpuCache(context_, processor_, useExtended_, K::Level1Data);
}
Ref<ICpuCache> TCpuSegmentedCache::Unified() const {
  return MakeCpuCache(context_, processor_, useExtended_, K::Level1Unified);
}

TProcessorCache::TProcessorCache(CpuContextRef context, uint32_t processor)
    : context_(std::move(context)),
      processor_(processor),
      useExtended_(VendorRow(DetectVendor(context_, processor)).cacheDetect ==
                   CacheDetectMethod::ExtendedCpuid) {}

Ref<ICpuSegmentedCache> TProcessorCache::Level1() const {
  return std::make_shared<TCpuSegmentedCache>(context_, processor_, useExtended_);
}
Ref<ICpuCache> TProcessorCache::Level2() const {
  return MakeCpuCache(context_, processor_, useExtended_, K::Level2);
}
Ref<ICpuCache> TProcessorCache::Level3() const {
  return MakeCpuCache(context_, processor_, useExtended_, K::Level3);
}
Ref<ICpuCache> TProcessorCache::Trace() const {
  return MakeCpuCache(context_, processor_, useExtended_, K::Trace);
}

uint32_t Level2CacheSize(const CpuContextRef& context, uint32_t processor) {
  return TProcessorCache(context, processor).Level2()->Size()->Value();
}

}  // namespace cx
