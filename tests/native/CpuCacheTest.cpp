// Cache detection: the descriptor table and its 0x40 interplay, the extended fields, and
// the rules for current processors (command 4 on Intel, level 3 and coded ways on the
// extended path).
#include "cpuinfo/cxCpuCache.h"

#include <gtest/gtest.h>

#include "CpuFixture.h"
#include "cpuinfo/uInfoPages.h"
#include "cpuinfo/uCpuDumpSource.h"

namespace cx {
namespace {

using test::CpuFixture;

struct Expected {
  bool available;
  const char* associativity;
  uint32_t lineSize;
  uint32_t size;
};

void ExpectCache(const Ref<ICpuCache>& cache, const Expected& e) {
  EXPECT_EQ(cache->Available()->Value(), e.available);
  EXPECT_EQ(cache->Associativity()->Name(), e.associativity);
  EXPECT_EQ(cache->LineSize()->Value(), e.lineSize);
  EXPECT_EQ(cache->Size()->Value(), e.size);
}

Ref<ICpuCache> CacheOf(const CpuFixture& f, CacheKind kind) {
  TProcessorCache cache(f.context, 0);
  switch (kind) {
    case CacheKind::Level1Code: return cache.Level1()->Code();
    case CacheKind::Level1Data: return cache.Level1()->Data();
    case CacheKind::Level1Unified: return cache.Level1()->Unified();
    case CacheKind::Level2: return cache.Level2();
    case CacheKind::Level3: return cache.Level3();
    default: return cache.Trace();
  }
}

constexpr Expected kNoCache{false, "None", 0, 0};

TEST(CpuCacheTest, IntelDescriptorsOfCommand2) {
  struct Case {
    const char* what;
    CpuidRegisters leaf2;
    CacheKind kind;
    Expected expected;
  };
  // EAX low byte 01 is the repetition count; 0x50 and 0x5B name no cache of the table.
  const CpuidRegisters kMixed{0x707A6601, 0x00005B50, 0, 0};
  const Case cases[] = {
      {"0x66: data", kMixed, CacheKind::Level1Data, {true, "4-Way", 64, 8 * 1024}},
      {"0x7A: level 2", kMixed, CacheKind::Level2, {true, "8-Way", 64, 256 * 1024}},
      {"0x70: trace", kMixed, CacheKind::Trace, {true, "8-Way", 0, 12 * 1024}},
      {"no code descriptor", kMixed, CacheKind::Level1Code, kNoCache},
      {"no level 3", kMixed, CacheKind::Level3, kNoCache},
      {"bit 31 hides 0x2C", {0x00000001, 0x8000002C, 0, 0}, CacheKind::Level1Data, kNoCache},
      {"0x2C counts in EDX", {0x00000001, 0, 0, 0x0000002C}, CacheKind::Level1Data, {true, "8-Way", 64, 32 * 1024}},
      {"0x3C then 0x40: 0x40 hides no level 2", {0x00403C01, 0, 0, 0}, CacheKind::Level2, {true, "4-Way", 64, 256 * 1024}},
      {"0x40 alone: no level 2", {0x00004001, 0, 0, 0}, CacheKind::Level2, kNoCache},
      {"0x40 then 0x43: level 2", {0x00434001, 0, 0, 0}, CacheKind::Level2, {true, "4-Way", 32, 512 * 1024}},
      {"0x40 with 0x43: no level 3", {0x00434001, 0, 0, 0}, CacheKind::Level3, kNoCache},
      {"0x40 after 0x29: 0x29 stands", {0x00402901, 0, 0, 0}, CacheKind::Level3, {true, "8-Way", 64, 4096 * 1024}},
      {"0x29 alone: level 3", {0x00002901, 0, 0, 0}, CacheKind::Level3, {true, "8-Way", 64, 4096 * 1024}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CpuFixture f;
    f.Vendor("GenuineIntel", 2).Leaf(2, c.leaf2);
    ExpectCache(CacheOf(f, c.kind), c.expected);
  }
}

TEST(CpuCacheTest, IntelCommand2RunsAsOftenAsItSays) {
  CpuFixture f;
  f.Vendor("GenuineIntel", 2).Leaf(2, {0x00007A03, 0, 0, 0});
  CacheOf(f, CacheKind::Level2);
  int last = -1;
  for (const auto& call : f.map->Calls())
    if (call.command == 2) last = call.repeats;
  EXPECT_EQ(last, 3);
}

// A current Intel processor: command 2 says "see command 4" (0xFF).
CpuFixture CurrentIntel(bool withLevel2Descriptor = false) {
  CpuFixture f;
  f.Vendor("GenuineIntel", 4).Leaf(2, {0x00FF0001 | (withLevel2Descriptor ? 0x7A000000u : 0u), 0, 0, 0});
  // type | level << 5; EBX = (ways-1) << 22 | (partitions-1) << 12 | (line-1); ECX = sets-1
  f.map->Set(0, 4, 0, {0x121, (11u << 22) | 63, 63, 0});             // data 48 KB
  f.map->Set(0, 4, 1, {0x122, (7u << 22) | 63, 63, 0});              // code 32 KB
  f.map->Set(0, 4, 2, {0x143, (15u << 22) | 63, 2047, 0});           // level 2, 2 MB
  f.map->Set(0, 4, 3, {0x163 | (1u << 9), (11u << 22) | 63, 32767, 0});  // level 3, 24 MB, full
  return f;
}

TEST(CpuCacheTest, IntelTakesFromCommand4WhatTheTableLeavesOut) {
  CpuFixture f = CurrentIntel();
  ExpectCache(CacheOf(f, CacheKind::Level1Code), {true, "8-Way", 64, 32 * 1024});
  ExpectCache(CacheOf(f, CacheKind::Level1Data), {true, "12-Way", 64, 48 * 1024});
  ExpectCache(CacheOf(f, CacheKind::Level1Unified), kNoCache);
  ExpectCache(CacheOf(f, CacheKind::Level2), {true, "16-Way", 64, 2 * 1024 * 1024});
  ExpectCache(CacheOf(f, CacheKind::Level3), {true, "Full", 64, 24 * 1024 * 1024});
  ExpectCache(CacheOf(f, CacheKind::Trace), kNoCache);
}

// One row, one meaning: where the deterministic leaf describes a cache, its size and
// ways are that leaf's (one instance), not a descriptor's or 0x80000006's (on AMD the
// package's level 3, on a virtual machine the host's).
TEST(CpuCacheTest, DeterministicLeafWinsOverTheLegacyFields) {
  {
    SCOPED_TRACE("Intel: descriptor 0x7A beside command 4");
    CpuFixture f = CurrentIntel(/*withLevel2Descriptor=*/true);
    ExpectCache(CacheOf(f, CacheKind::Level2), {true, "16-Way", 64, 2 * 1024 * 1024});
  }
  {
    // A QEMU guest's shape: leaf 2 names 0x2C, 0x30, 0x7D (level 2, 2 MB 8-way) and
    // 0x4D, while leaf 4 gives a level 2 of 4 MB 16-way.
    SCOPED_TRACE("QEMU: descriptor 0x7D beside leaf 4");
    CpuFixture f;
    f.Vendor("GenuineIntel", 4).Leaf(2, {0x00000001, 0, 0x0000004D, 0x002C307D});
    f.map->Set(0, 4, 0, {0x121, (7u << 22) | 63, 63, 0});
    f.map->Set(0, 4, 1, {0x122, (7u << 22) | 63, 63, 0});
    f.map->Set(0, 4, 2, {0x143, (15u << 22) | 63, 4095, 0});
    ExpectCache(CacheOf(f, CacheKind::Level2), {true, "16-Way", 64, 4 * 1024 * 1024});
    // Leaf 4 has no level 3 here: the descriptor 0x4D (16 MB 16-way) stands.
    ExpectCache(CacheOf(f, CacheKind::Level3), {true, "16-Way", 64, 16 * 1024 * 1024});
  }
  // 0x8000001D sub-leaf 3 of a Zen CCX: 8 MB 16-way, shared by 8 threads.
  const CpuidRegisters zenL3{0x0001C163, 0x03C0003F, 0x00001FFF, 0x00000001};
  const struct {
    const char* what;
    const char* vendor;
    uint32_t signature;
    uint32_t leaf6Edx;
    CpuidRegisters topologyL3;
    Expected level3;
  } amd[] = {
      // As a Threadripper 1950X reports its package: 32 MB 32-way in 0x80000006.
      {"Threadripper 1950X", "AuthenticAMD", 0x00800F11, (64u << 18) | (10u << 12) | 64, zenL3,
       {true, "16-Way", 64, 8 * 1024 * 1024}},
      // A KVM guest of an EPYC host: 0x80000006 gives the host's 384 MB, 0x8000001D the
      // guest's one L3 of 32 MB 16-way.
      {"KVM guest of an EPYC host", "AuthenticAMD", 0x00A00F11, (768u << 18) | (9u << 12) | 64,
       {0x0003C163, 0x03C0003F, 0x00007FFF, 0}, {true, "16-Way", 64, 32 * 1024 * 1024}},
      {"Hygon", "HygonGenuine", 0x00900F01, (16u << 18) | (8u << 12) | 64, zenL3,
       {true, "16-Way", 64, 8 * 1024 * 1024}},
      {"no 0x8000001D level 3: 0x80000006 stands", "AuthenticAMD", 0x00800F11, (64u << 18) | (10u << 12) | 64,
       {}, {true, "32-Way", 64, 32 * 1024 * 1024}},
  };
  for (const auto& c : amd) {
    SCOPED_TRACE(c.what);
    CpuFixture f;
    f.Vendor(c.vendor, 0xD).Signature(c.signature).MaxExtended(0x8000001F);
    f.Leaf(0x80000006, {0, 0, 0x02006140, c.leaf6Edx});
    f.map->Set(0, 0x8000001D, 0, {0x00004121, 0x01C0003F, 0x0000003F, 0});
    f.map->Set(0, 0x8000001D, 1, {0x00004122, 0x00C0003F, 0x000000FF, 0});
    f.map->Set(0, 0x8000001D, 2, {0x00004143, 0x01C0003F, 0x000003FF, 2});
    f.map->Set(0, 0x8000001D, 3, c.topologyL3);
    ExpectCache(CacheOf(f, CacheKind::Level3), c.level3);
    ExpectCache(CacheOf(f, CacheKind::Level2), {true, "8-Way", 64, 512 * 1024});
    ExpectCache(CacheOf(f, CacheKind::Level1Code), {true, "4-Way", 64, 64 * 1024});
  }
}

// The same on a real register set, through the page: the Ryzen 7 1800X's 0x80000006
// gives its two CCXs' 16 MB, 0x8000001D one CCX's 8 MB.
TEST(CpuCacheTest, RealZenLevel3IsOneInstance) {
  std::vector<DumpLineError> errors;
  auto dump = std::make_shared<const TCpuDump>(TCpuDump::Parse(
      "# source: libcpuid tests/amd/zen/amd-ryzen-7-1800x-eight-core-processor.test\n"
      "CPUID 00000000: 0000000D-68747541-444D4163-69746E65\n"
      "CPUID 00000001: 00800F11-00100800-7ED8320B-178BFBFF\n"
      "CPUID 80000000: 8000001F-68747541-444D4163-69746E65\n"
      "CPUID 80000006: 26006400-66006400-02006140-00808140\n"
      "CPUID 8000001D: 00004121-01C0003F-0000003F-00000000 [SL 00]\n"
      "CPUID 8000001D: 00004122-00C0003F-000000FF-00000000 [SL 01]\n"
      "CPUID 8000001D: 00004143-01C0003F-000003FF-00000002 [SL 02]\n"
      "CPUID 8000001D: 0001C163-03C0003F-00001FFF-00000001 [SL 03]\n",
      errors));
  ASSERT_TRUE(errors.empty());
  TProcessorCache cache(MakeDumpCpuContext(dump, 0), 0);
  ExpectCache(cache.Level3(), {true, "16-Way", 64, 8 * 1024 * 1024});
  ExpectCache(cache.Level2(), {true, "8-Way", 64, 512 * 1024});
}

TEST(CpuCacheTest, Command4IsNotReadBeyondTheHighestCommand) {
  CpuFixture f = CurrentIntel();
  f.Vendor("GenuineIntel", 3);
  ExpectCache(CacheOf(f, CacheKind::Level2), kNoCache);
}

TEST(CpuCacheTest, ExtendedFields) {
  struct Case {
    const char* what;
    const char* vendor;
    uint32_t signature;
    CpuidRegisters leaf5, leaf6;
    CacheKind kind;
    Expected expected;
  };
  const Case cases[] = {
      {"level 2 of 0x80000006", "AuthenticAMD", 0xF48, {}, {0, 0, (512u << 16) | (6u << 12) | 64, 0},
       CacheKind::Level2, {true, "8-Way", 64, 512 * 1024}},
      {"Amd family 6: 16 ways whatever the field", "AuthenticAMD", 0x642, {}, {0, 0, (256u << 16) | (4u << 12) | 64, 0},
       CacheKind::Level2, {true, "16-Way", 64, 256 * 1024}},
      {"Idt C3 (6/7): size in bits 31..24, ways in 23..16", "CentaurHauls", 0x673, {}, {0, 0, (64u << 24) | (4u << 16) | 32, 0},
       CacheKind::Level2, {true, "4-Way", 32, 64 * 1024}},
      {"Idt C3 (6/8): size in bits 31..24, ways in 23..16", "CentaurHauls", 0x681, {}, {0, 0, (64u << 24) | (16u << 16) | 32, 0},
       CacheKind::Level2, {true, "16-Way", 32, 64 * 1024}},
      {"Zhaoxin takes Centaur's rules (family 7: bits 31..16)", "  Shanghai  ", 0x107B2, {}, {0, 0, 0x10008140, 0},
       CacheKind::Level2, {true, "16-Way", 64, 4096 * 1024}},
      {"Hygon takes AMD's level 3", "HygonGenuine", 0x900F01, {}, {0, 0, 0, 0x0200C140},
       CacheKind::Level3, {true, "64-Way", 64, 64 * 1024 * 1024}},
      {"Idt Nehemiah (6/9): bits 31..16", "CentaurHauls", 0x693, {}, {0, 0, 0x00408120, 0},
       CacheKind::Level2, {true, "16-Way", 32, 64 * 1024}},
      {"Idt Nano (6/15): bits 31..16", "CentaurHauls", 0x6F2, {}, {0, 0, 0x04008140, 0},
       CacheKind::Level2, {true, "16-Way", 64, 1024 * 1024}},
      {"level-1 code", "AuthenticAMD", 0xF48, {0, 0, 0, (64u << 24) | (2u << 16) | 64}, {},
       CacheKind::Level1Code, {true, "2-Way", 64, 64 * 1024}},
      {"level-1 ways are a plain count", "AuthenticAMD", 0xB00F21, {0, 0, (48u << 24) | (12u << 16) | 64, 0}, {},
       CacheKind::Level1Data, {true, "12-Way", 64, 48 * 1024}},
      {"level-1 0xFF is full", "AuthenticAMD", 0xF48, {0, 0, (16u << 24) | (0xFFu << 16) | 64, 0}, {},
       CacheKind::Level1Data, {true, "Full", 64, 16 * 1024}},
      {"level-1 1 is direct", "AuthenticAMD", 0xF48, {0, 0, (16u << 24) | (1u << 16) | 32, 0}, {},
       CacheKind::Level1Data, {true, "Direct", 32, 16 * 1024}},
      {"level 3 from EDX", "AuthenticAMD", 0x100F42, {}, {0, 0, 0, (12u << 18) | (8u << 12) | 64},
       CacheKind::Level3, {true, "16-Way", 64, 6 * 1024 * 1024}},
      {"EDX 0: no level 3", "AuthenticAMD", 0x100F42, {}, {0, 0, (512u << 16) | (8u << 12) | 64, 0},
       CacheKind::Level3, kNoCache},
      {"no level-1 unified", "AuthenticAMD", 0xF48, {0, 0, 0xFFFFFFFF, 0xFFFFFFFF}, {},
       CacheKind::Level1Unified, kNoCache},
      {"no trace", "AuthenticAMD", 0xF48, {0, 0, 0xFFFFFFFF, 0xFFFFFFFF}, {}, CacheKind::Trace, kNoCache},
      {"Transmeta takes the same path", "GenuineTMx86", 0x543, {}, {0, 0, (256u << 16) | (4u << 12) | 32, 0},
       CacheKind::Level2, {true, "4-Way", 32, 256 * 1024}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CpuFixture f;
    f.Vendor(c.vendor, 1).Signature(c.signature).MaxExtended(0x80000008);
    f.Leaf(0x80000005, c.leaf5).Leaf(0x80000006, c.leaf6);
    ExpectCache(CacheOf(f, c.kind), c.expected);
  }
}

TEST(CpuCacheTest, LevelTwoAndThreeCoding) {
  struct Case {
    uint32_t code;
    const char* name;
    uint32_t value;
  };
  const Case cases[] = {{1, "Direct", 1},  {2, "2-Way", 2},    {3, "3-Way", 3},   {4, "4-Way", 4},
                        {5, "6-Way", 5},   {6, "8-Way", 6},    {8, "16-Way", 8},  {10, "32-Way", 10},
                        {11, "48-Way", 11}, {12, "64-Way", 12}, {13, "96-Way", 13}, {14, "128-Way", 14},
                        {15, "Full", 15},  {7, "Unknown", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    for (CacheKind kind : {CacheKind::Level2, CacheKind::Level3}) {
      CpuFixture f;
      f.Vendor("AuthenticAMD", 1).Signature(0x100F42).MaxExtended(0x80000008);
      f.Leaf(0x80000006, {0, 0, (512u << 16) | (c.code << 12) | 64, (4u << 18) | (c.code << 12) | 64});
      Ref<ICpuCacheAssociativity> ways = CacheOf(f, kind)->Associativity();
      EXPECT_EQ(ways->Name(), c.name);
      EXPECT_EQ(ways->Value()->Value(), c.value);
    }
  }
}

TEST(CpuCacheTest, Code9TakesTheWaysFromTheTopologyLeaf) {
  for (bool topology : {true, false}) {
    SCOPED_TRACE(topology);
    CpuFixture f;
    f.Vendor("AuthenticAMD", 0x10).Signature(0x00A20F10).MaxExtended(topology ? 0x80000021 : 0x80000008);
    f.Leaf(0x80000006, {0, 0, (1024u << 16) | (9u << 12) | 64, (64u << 18) | (9u << 12) | 64});
    f.map->Set(0, 0x8000001D, 0, {0x121, (7u << 22) | 63, 63, 0});
    f.map->Set(0, 0x8000001D, 1, {0x122, (7u << 22) | 63, 63, 0});
    f.map->Set(0, 0x8000001D, 2, {0x143, (7u << 22) | 63, 2047, 0});
    f.map->Set(0, 0x8000001D, 3, {0x163, (15u << 22) | 63, 32767, 0});
    ExpectCache(CacheOf(f, CacheKind::Level2), {true, topology ? "8-Way" : "Unknown", 64, 1024 * 1024});
    ExpectCache(CacheOf(f, CacheKind::Level3), {true, topology ? "16-Way" : "Unknown", 64, 32 * 1024 * 1024});
  }
}

TEST(CpuCacheTest, AssociativityTableEntries) {
  const char* names[] = {"None", "Direct", "2-Way", "4-Way", "8-Way", "16-Way", "Full"};
  const uint32_t values[] = {0, 1, 2, 4, 6, 8, 15};
  for (uint8_t i = 0; i < 7; ++i) {
    TCpuCacheAssociativity a(i);
    EXPECT_EQ(a.Name(), names[i]);
    EXPECT_EQ(a.Value()->Value(), values[i]);
  }
}

TEST(CpuCacheTest, DescriptorCellsAndTable) {
  CpuFixture f;
  f.Vendor("GenuineIntel", 2).Leaf(2, {0x03020101, 0x80FFFFFF, 0x00000007, 0x0C0B0A09});
  TCpuCacheDescriptors d(f.context, 0, CacheKind::Level2);
  EXPECT_EQ(d.Descriptor(1), 0x01u);
  EXPECT_EQ(d.Descriptor(4), 0x03u);
  EXPECT_EQ(d.Descriptor(5), 0u) << "EBX has bit 31 set";
  EXPECT_EQ(d.Descriptor(9), 0x07u);
  EXPECT_EQ(d.Descriptor(16), 0x0Cu);
  EXPECT_EQ(d.Descriptor(0), 0u);
  EXPECT_EQ(d.Descriptor(17), 0u);
  EXPECT_TRUE(d.HasDescriptor(0x0A)->Value());
  EXPECT_FALSE(d.HasDescriptor(0xFF)->Value());

  for (const CacheDescriptorRecord& row : CacheDescriptorTable()) {
    SCOPED_TRACE(row.descriptor);
    EXPECT_EQ(row.sizeKb == 0, row.descriptor == 0x40);
    EXPECT_EQ(row.ways == 0, row.descriptor == 0x40);
  }
}

// The first rows are the original 36, in their order; the manual's others follow.
TEST(CpuCacheTest, OriginalDescriptorRowsComeFirst) {
  const uint8_t original[36] = {0x06, 0x08, 0x30, 0x0A, 0x0C, 0x2C, 0x66, 0x67, 0x68, 0x39, 0x3B, 0x3C,
                                0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x79, 0x7A, 0x7B, 0x7C, 0x82, 0x83,
                                0x84, 0x85, 0x86, 0x87, 0x22, 0x23, 0x25, 0x29, 0x40, 0x70, 0x71, 0x72};
  ASSERT_GT(CacheDescriptorTable().size(), std::size(original));
  for (size_t i = 0; i < std::size(original); ++i) EXPECT_EQ(CacheDescriptorTable()[i].descriptor, original[i]) << i;
}

// 0x49: level 3 on the Xeon MP of family 15 model 6, level 2 everywhere else.
TEST(CpuCacheTest, Descriptor49DependsOnTheProcessor) {
  for (uint32_t signature : {0x00000F64u, 0x000006FBu}) {
    SCOPED_TRACE(signature);
    bool xeonMp = signature == 0x00000F64;
    CpuFixture f;
    f.Vendor("GenuineIntel", 2).Signature(signature).Leaf(2, {0x00004901, 0, 0, 0});
    const Expected fourMb{true, "16-Way", 64, 4096 * 1024};
    ExpectCache(CacheOf(f, CacheKind::Level2), xeonMp ? kNoCache : fourMb);
    ExpectCache(CacheOf(f, CacheKind::Level3), xeonMp ? fourMb : kNoCache);
  }
}

// Absurd register values stay what they say: sizes are computed in 64 bits, and a
// geometry whose product is no 64-bit number is a cache whose size is shown raw.
TEST(CpuCacheTest, AbsurdSizesAreNotClampedOrLost) {
  {
    SCOPED_TRACE("0x80000006 level-3 field all ones: 16383 x 512 KB");
    CpuFixture f;
    f.Vendor("AuthenticAMD", 1).Signature(0x100F42).MaxExtended(0x80000008);
    f.Leaf(0x80000006, {0, 0, 0, 0xFFFC8040});
    Ref<ICpuCache> l3 = CacheOf(f, CacheKind::Level3);
    EXPECT_EQ(l3->Bytes(), 16383ull * 512 * 1024);
    EXPECT_EQ(l3->Size()->Value(), 0xFFFFFFFFu);  // the 32-bit accessor saturates
    EXPECT_TRUE(l3->RawSize().empty());
    auto rows = InfoPageRows(TcxCpu(f.context), ProcessorNodeTag(0, kSectionCacheLevel3));
    ASSERT_TRUE(rows);
    EXPECT_EQ((*rows)[3], (InfoRow{"Size", "8.0 Gb"}));
    EXPECT_EQ((*rows)[3].number, 16383ull * 512 * 1024);
  }
  const struct {
    const char* what;
    CpuidRegisters leaf4;
    uint64_t bytes;
    std::string raw;
  } cases[] = {
      // 1024 ways x 1024 partitions x 4096 bytes x 2^32 sets = 2^64.
      {"every field at its largest", {0x163, 0xFFFFFFFF, 0xFFFFFFFF, 0}, UINT64_MAX,
       "1024 x 1024 x 4096 x 4294967296"},
      {"just below 2^64 fits", {0x163, 0xFFFFFFFF, 0x7FFFFFFF, 0}, 1ull << 63, ""},
      {"above 4 GB", {0x163, (15u << 22) | 63, 0x00FFFFFF, 0}, 16ull * 64 * (1ull << 24), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CpuFixture f;
    f.Vendor("GenuineIntel", 4).Leaf(2, {0x00FF0001, 0, 0, 0});
    f.map->Set(0, 4, 0, c.leaf4);
    Ref<ICpuCache> l3 = CacheOf(f, CacheKind::Level3);
    EXPECT_TRUE(l3->Available()->Value());
    EXPECT_EQ(l3->Bytes(), c.bytes);
    EXPECT_EQ(l3->RawSize(), c.raw);
    auto rows = InfoPageRows(TcxCpu(f.context), ProcessorNodeTag(0, kSectionCacheLevel3));
    ASSERT_TRUE(rows);
    ASSERT_GE(rows->size(), 4u);
    EXPECT_EQ((*rows)[0].value, "Yes");
    if (!c.raw.empty()) {
      EXPECT_EQ((*rows)[3].value, c.raw + " (inconsistent)");
      EXPECT_EQ((*rows)[3].kind, InfoValueKind::Text);
    } else {
      EXPECT_EQ((*rows)[3].kind, InfoValueKind::Size);
      EXPECT_EQ((*rows)[3].number, c.bytes);
    }
  }
}

}  // namespace
}  // namespace cx
