// Register sets recorded on real processors that the decoding used to get wrong: the
// processor count of a dual P6 machine, vendors beyond the first nine rows, descriptors
// of the manual that the first table lacked, the display model of family 7 and the ways
// of the C3 level-2 layout. Each set is a few lines of a public dump collection, named
// on its "# source:" line; "CPU#n" lines split the processors of a set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CpuFixture.h"
#include "cpuinfo/cxCpuCache.h"
#include "cpuinfo/cxCpuName.h"
#include "cpuinfo/cxCpuReports.h"
#include "cpuinfo/uCpuDumpSource.h"

namespace cx {
namespace {

CpuContextRef ContextOf(const char* text) {
  std::vector<DumpLineError> errors;
  auto dump = std::make_shared<const TCpuDump>(TCpuDump::Parse(text, errors));
  EXPECT_TRUE(errors.empty()) << errors.front().message;
  return MakeDumpCpuContext(dump, 0);
}

// Sizes in KB of the level-1 data and code, level-2 and level-3 caches (0 = none).
struct Sizes {
  uint32_t l1d, l1i, l2, l3;
  friend bool operator==(const Sizes&, const Sizes&) = default;
};

Sizes SizesOf(const CpuContextRef& context) {
  TProcessorCache cache(context, 0);
  return {cache.Level1()->Data()->Size()->Value() / 1024, cache.Level1()->Code()->Size()->Value() / 1024,
          cache.Level2()->Size()->Value() / 1024, cache.Level3()->Size()->Value() / 1024};
}

std::ostream& operator<<(std::ostream& out, const Sizes& s) {
  return out << s.l1d << "/" << s.l1i << "/" << s.l2 << "/" << s.l3;
}

// Two Pentium III processors: the P6 core reports no initial APIC id (leaf 1 EBX bits
// 31..24 read 0 on both) and no Hyper-Threading, so each one is one logical processor.
// The second processor answers as the first, as the two processors of such a board do.
constexpr const char* kDualPentium3 =
    "# source: libcpuid tests/intel/ia-32/p6/intel-pentium-iii-cpu-family-1266mhz.test\n"
    "CPU#0\n"
    "CPUID 00000000: 00000002-756E6547-6C65746E-49656E69\n"
    "CPUID 00000001: 000006B1-00000004-00000000-0383FBFF\n"
    "CPUID 00000002: 03020101-00000000-00000000-0C040883\n"
    "CPU#1\n"
    "CPUID 00000000: 00000002-756E6547-6C65746E-49656E69\n"
    "CPUID 00000001: 000006B1-00000004-00000000-0383FBFF\n"
    "CPUID 00000002: 03020101-00000000-00000000-0C040883\n";

TEST(CpuRecordedSetsTest, DualPentiumIIICountsTwoLogicalProcessors) {
  TProcessorCount count(ContextOf(kDualPentium3));
  EXPECT_EQ(count.Available()->Value(), 2u);
  EXPECT_EQ(count.Virtual()->Value(), 2u);
}

// The 8-bit id of leaf 1 repeats every 256 logical processors; leaf 0xB has the whole
// x2APIC id. Two processors whose 8-bit ids agree (0 and 256) but whose x2APIC ids do
// not are two.
TEST(CpuRecordedSetsTest, X2ApicIdTellsProcessorsApartBeyond256) {
  constexpr uint32_t kHtt = 1u << 28;
  for (bool withLeafB : {true, false}) {
    SCOPED_TRACE(withLeafB);
    test::CpuFixture f(2);
    for (uint8_t p = 0; p < 2; ++p) {
      f.Vendor("GenuineIntel", withLeafB ? 0x0B : 0x0A, p);
      f.Leaf(1, {0x000A06A4, 0x00800800, 0, kHtt}, p);
      f.map->Set(p, 0x0B, 0, {1, 2, 0x100, p * 256u});
    }
    EXPECT_EQ(TProcessorCount(f.context).Virtual()->Value(), withLeafB ? 2u : 1u);
  }
}

// A Hygon processor: AMD's design, decoded by AMD's rules.
constexpr const char* kHygon7185 =
    "# source: libcpuid tests/hygon/dhyana/hygon-c86-7185-32-core-processor.test\n"
    "CPUID 00000000: 0000000D-6F677948-656E6975-6E65476E\n"
    "CPUID 00000001: 00900F01-3E400800-7CD83209-178BFBFF\n"
    "CPUID 00000002: 00000000-00000000-00000000-00000000\n"
    "CPUID 80000000: 8000001F-6F677948-656E6975-6E65476E\n"
    "CPUID 80000001: 00900F01-40000000-35C233FF-2FD3FBFF\n"
    "CPUID 80000002: 6F677948-3843206E-31372036-33203538\n"
    "CPUID 80000003: 6F632D32-50206572-65636F72-726F7373\n"
    "CPUID 80000004: 20202020-20202020-20202020-00202020\n"
    "CPUID 80000005: FF40FF40-FF40FF40-20080140-40040140\n"
    "CPUID 80000006: 36006400-56006400-02006140-0200C140\n";

TEST(CpuRecordedSetsTest, HygonIsItsOwnVendorWithAmdCaches) {
  CpuContextRef context = ContextOf(kHygon7185);
  TProcessorVendor vendor(context, 0);
  EXPECT_EQ(vendor.VendorType(), CpuVendor::Hygon);
  EXPECT_EQ(vendor.Name(), "Hygon Information Technology");
  EXPECT_EQ(vendor.FeatureSet(), FeatureSetVendor::Amd);
  EXPECT_EQ(TProcessorName(context, 0).Name(), "Hygon C86 7185 32-core Processor");
  EXPECT_EQ(SizesOf(context), (Sizes{32, 64, 512, 64 * 1024}));
  TProcessorCache cache(context, 0);
  EXPECT_EQ(cache.Level1()->Data()->Associativity()->Name(), "8-Way");
  EXPECT_EQ(cache.Level2()->Associativity()->Name(), "8-Way");
  EXPECT_EQ(cache.Level3()->LineSize()->Value(), 64u);
}

// The same registers under a vendor string no row knows: only leaf 2 names caches (all
// zero here), never the extended leaves read as descriptors.
TEST(CpuRecordedSetsTest, UnknownVendorTakesDescriptorsFromLeaf2Only) {
  std::string text = kHygon7185;
  const std::string leaf0 = "CPUID 00000000: 0000000D-6F677948-656E6975-6E65476E";
  text.replace(text.find(leaf0), leaf0.size(), "CPUID 00000000: 0000000D-6F677948-656E6975-6E65476F");
  CpuContextRef context = ContextOf(text.c_str());
  EXPECT_EQ(TProcessorVendor(context, 0).VendorType(), CpuVendor::Unknown);
  EXPECT_EQ(SizesOf(context), (Sizes{0, 0, 0, 0}));
}

// An unknown vendor whose leaf 2 holds Intel descriptors.
constexpr const char* kVortex86Dx3 =
    "# source: InstLatx64 Vortex86_SoC/Vortex86 SoC0000611_Vortex86DX3_CPUID.txt\n"
    "CPUID 00000000: 00000003-74726F56-436F5320-36387865\n"
    "CPUID 00000001: 00000611-00000000-00000000-0380AB39\n"
    "CPUID 00000002: 00000001-00000042-02500008-0403000C\n";

TEST(CpuRecordedSetsTest, UnknownVendorDecodesItsLeaf2) {
  CpuContextRef context = ContextOf(kVortex86Dx3);
  EXPECT_EQ(TProcessorVendor(context, 0).VendorType(), CpuVendor::Unknown);
  EXPECT_EQ(SizesOf(context), (Sizes{16, 16, 256, 0}));
}

// Zhaoxin's family 7 takes the extended model like families 6 and 15.
TEST(CpuRecordedSetsTest, Family7DisplayModelTakesTheExtendedModel) {
  struct Case {
    const char* what;
    const char* text;
    uint32_t family, model;
  };
  const Case cases[] = {
      {"KX-6000G",
       "# source: libcpuid tests/zhaoxin/lujiazui/zhaoxin-kaixian-kx-6000g.test\n"
       "CPUID 00000000: 0000000D-746E6543-736C7561-48727561\n"
       "CPUID 00000001: 000307B2-00040800-7FDA63EB-BFCBFBFF\n",
       7, 59},
      {"KH-40000",
       "# source: libcpuid tests/zhaoxin/yongfeng/zhaoxin-kaisheng-kh-40000.test\n"
       "CPUID 00000000: 0000001F-746E6543-736C7561-48727561\n"
       "CPUID 00000001: 000507B3-00400800-7FFA73E3-BFCBFBFF\n",
       7, 91},
      {"the same family on another vendor keeps the base model",
       "CPUID 00000000: 0000000D-756E6547-6C65746E-49656E69\n"
       "CPUID 00000001: 000307B2-00040800-00000000-00000000\n",
       7, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CpuContextRef context = ContextOf(c.text);
    TProcessorSignature signature(context, 0);
    EXPECT_EQ(signature.Family()->Value()->Value(), c.family);
    EXPECT_EQ(signature.Model()->Value()->Value(), c.model);
    EXPECT_EQ(ReadFamilyModelStepping(context, 0).model, c.model);
  }
}

// Leaf 2 of Intel processors whose descriptors the first table lacked; command 4 is not
// recorded in these sets, so every size comes from the descriptors.
TEST(CpuRecordedSetsTest, IntelDescriptorsOfTheManual) {
  struct Case {
    const char* source;
    const char* leaves;  // leaves 0, 1 and 2
    Sizes sizes;
  };
  const Case cases[] = {
      {"libcpuid tests/intel/x86-64/netburst/intel-celeron-d-347.test (0x60, 0x7B)",
       "CPUID 00000000: 00000006-756E6547-6C65746E-49656E69\n"
       "CPUID 00000001: 00000F65-00010800-0000E41D-BFEBFBFF\n"
       "CPUID 00000002: 605B5101-00000000-00000000-007B7040\n",
       {16, 0, 512, 0}},
      {"libcpuid tests/intel/ia-32/p6/intel-pentium-m-processor-1.60ghz.test (0x7D)",
       "CPUID 00000000: 00000002-756E6547-6C65746E-49656E69\n"
       "CPUID 00000001: 000006D6-00000816-00000180-AFE9F9BF\n"
       "CPUID 00000002: 02B3B001-000000F0-00000000-2C04307D\n",
       {32, 32, 2048, 0}},
      {"libcpuid tests/intel/x86-64/core/intel-xeon-cpu-e7450-quad.test (0x48, 0x4C)",
       "CPUID 00000000: 0000000B-756E6547-6C65746E-49656E69\n"
       "CPUID 00000001: 000106D1-00080800-000CE3BD-BFEBFBFF\n"
       "CPUID 00000002: 05B0B101-4C5657F0-00000000-2CB43048\n",
       {32, 32, 3072, 12288}},
      {"libcpuid tests/intel/x86-64/core/intel-core2-duo-cpu-t7500.test (0x49 on family 6: level 2)",
       "CPUID 00000000: 0000000A-756E6547-6C65746E-49656E69\n"
       "CPUID 00000001: 000006FA-00020800-0000E3BD-BFEBFBFF\n"
       "CPUID 00000002: 05B0B101-005657F0-00000000-2CB43049\n",
       {32, 32, 4096, 0}},
      {"libcpuid tests/intel/x86-64/nehalem/intel-core-i7-cpu-920.test (0x09, 0x21, 0xE4)",
       "CPUID 00000000: 0000000B-756E6547-6C65746E-49656E69\n"
       "CPUID 00000001: 000106A4-03100800-0098E3BD-BFEBFBFF\n"
       "CPUID 00000002: 55035A01-00F0B2E4-00000000-09CA212C\n",
       {32, 32, 256, 8192}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(SizesOf(ContextOf(c.leaves)), c.sizes);
  }
}

// A C3 whose level 2 is read from the erratum layout of 0x80000006 (the level-1 layout:
// size in bits 31..24, ways in 23..16, line in 7..0). No recorded set of this core was
// at hand; these are the register values the cores are documented to return (Samuel 2,
// family 6 model 7: 64 KB, 4 ways, 32-byte lines).
TEST(CpuRecordedSetsTest, C3Level2WaysComeFromTheErratumLayout) {
  CpuContextRef context = ContextOf(
      "CPUID 00000000: 00000001-746E6543-736C7561-48727561\n"
      "CPUID 00000001: 00000673-00000000-00000000-00803035\n"
      "CPUID 80000000: 80000006-00000000-00000000-00000000\n"
      "CPUID 80000005: 00000000-08800880-40040120-40040120\n"
      "CPUID 80000006: 00000000-00000000-40040120-00000000\n");
  Ref<ICpuCache> level2 = TProcessorCache(context, 0).Level2();
  EXPECT_EQ(level2->Size()->Value(), 64u * 1024);
  EXPECT_EQ(level2->Associativity()->Name(), "4-Way");
  EXPECT_EQ(level2->LineSize()->Value(), 32u);
}

}  // namespace
}  // namespace cx
