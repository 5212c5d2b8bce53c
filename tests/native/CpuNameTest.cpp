// Processor names: the brand string, its trimming, and the per-vendor name rules.
#include <gtest/gtest.h>

#include "CpuFixture.h"
#include "cpuinfo/cxCpuName.h"

namespace cx {
namespace {

using test::CpuFixture;

TEST(CpuNameTest, BrandStringWhenTheExtendedRangeReachesIt) {
  CpuFixture f;
  f.Vendor("GenuineIntel", 1).Signature(0x000206A7).MaxExtended(0x80000004);
  f.BrandString("       Intel(R) Core(TM) i7-2600 CPU @ 3.40GHz");
  TProcessorName name(f.context, 0);
  EXPECT_FALSE(name.FromLookup()->Value());
  EXPECT_EQ(name.Name(), "Intel(R) Core(TM) i7-2600 CPU @ 3.40GHz");
  EXPECT_EQ(TProcessorNameDetect(f.context, 0).Name().size(), 48u);

  f.MaxExtended(0x80000003);
  TProcessorName lookup(f.context, 0);
  EXPECT_TRUE(lookup.FromLookup()->Value());
  EXPECT_EQ(lookup.Name(), "Intel x86 Family 6 Model 42 Stepping 7");
}

TEST(CpuNameTest, BrandStringTrimming) {
  const struct {
    std::string raw;
    const char* name;
  } cases[] = {
      {std::string("  AMD Ryzen 7 5800X 8-Core Processor  \0\0\0", 42), "AMD Ryzen 7 5800X 8-Core Processor"},
      {std::string("Intel Pentium 4\0T\0\0", 19), "Intel Pentium 4"},  // a stray letter after the end
      {std::string("\0\0\0\0  Intel Xeon\0\0", 18), "Intel Xeon"},     // zeros before the name
      {std::string("\0 AMD K7 \0junk\0", 15), "AMD K7"},
      {std::string("\t\x01Name\r\n\x7F", 9), "Name"},
      {std::string("A\x01" "B", 3), "A\x01" "B"},
      {std::string(48, '\0'), ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TrimBrandString(c.raw), c.name);
  }
}

// An empty brand string names nothing: the lookup names the processor instead.
TEST(CpuNameTest, EmptyBrandStringFallsBackToTheLookup) {
  CpuFixture f;
  f.Vendor("AuthenticAMD", 1).Signature(0xF48).MaxExtended(0x80000004);
  EXPECT_EQ(TProcessorName(f.context, 0).Name(), "AMD x86 Family 15 Model 4 Stepping 8");
}

TEST(CpuNameTest, TransmetaReadsItsOwnRange) {
  CpuFixture f;
  f.Vendor("GenuineTMx86", 1).Signature(0x543).MaxExtended(0x80000004);
  f.BrandString("not this one");
  f.Leaf(0x80860000, {0x80860006, 0, 0, 0});
  f.BrandString("  Transmeta(tm) Crusoe(tm) Processor TM5800", 0x80860003, 4);
  TProcessorName name(f.context, 0);
  EXPECT_FALSE(name.FromLookup()->Value());
  EXPECT_EQ(name.Name(), "Transmeta(tm) Crusoe(tm) Processor TM5800");
  EXPECT_EQ(TProcessorNameDetect(f.context, 0).Name().size(), 64u);

  f.Leaf(0x80860000, {0x80860005, 0, 0, 0});
  EXPECT_EQ(TProcessorName(f.context, 0).Name(), "Transmeta x86 Family 5 Model 4 Stepping 3");
}

struct LookupCase {
  const char* vendor;
  uint32_t signature;  // raw EAX of command 1
  uint32_t brandIndex; // low byte of EBX of command 1
  uint32_t level2;     // bytes
  bool psn;            // standard feature bit 18
  const char* name;
};

// The rules for processors without a brand string.
TEST(CpuNameTest, LookupRules) {
  const LookupCase cases[] = {
      // Intel brand indexes.
      {"GenuineIntel", 0x686, 1, 0, false, "Intel Celeron"},
      {"GenuineIntel", 0x686, 10, 0, false, "Intel Celeron"},
      {"GenuineIntel", 0x686, 2, 0, false, "Intel Pentium III"},
      {"GenuineIntel", 0x6B1, 3, 0, false, "Intel Celeron"},
      {"GenuineIntel", 0x6B4, 3, 0, false, "Intel Pentium III Xeon"},
      {"GenuineIntel", 0x6B4, 6, 0, false, "Intel Mobile Pentium III"},
      {"GenuineIntel", 0x6B4, 15, 0, false, "Intel Mobile Celeron"},
      {"GenuineIntel", 0xF12, 9, 0, false, "Intel Pentium 4"},
      {"GenuineIntel", 0xF13, 9, 0, false, "Intel Geniune Processor"},
      {"GenuineIntel", 0xF12, 11, 0, false, "Intel Xeon MP"},
      {"GenuineIntel", 0xF13, 11, 0, false, "Intel Xeon"},
      {"GenuineIntel", 0xF24, 12, 0, false, "Intel Xeon MP"},
      {"GenuineIntel", 0xF12, 14, 0, false, "Intel Xeon"},
      {"GenuineIntel", 0xF29, 14, 0, false, "Intel Mobile Pentium 4"},
      {"GenuineIntel", 0xF29, 13, 0, false, "Intel x86 Family 15 Model 2 Stepping 9"},
      {"GenuineIntel", 0xF29, 0, 0, false, "Intel x86 Family 15 Model 2 Stepping 9"},
      // Intel by family and model.
      {"GenuineIntel", 0x443, 0, 0, false, "Intel 80486SX"},
      {"GenuineIntel", 0x480, 0, 0, false, "Intel 80486DX4"},
      {"GenuineIntel", 0x470, 0, 0, false, "Intel 80486DX2"},
      {"GenuineIntel", 0x525, 0, 0, false, "Intel Pentium"},
      {"GenuineIntel", 0x570, 0, 0, false, "Intel Pentium"},
      {"GenuineIntel", 0x531, 0, 0, false, "Intel Pentium Overdrive"},
      {"GenuineIntel", 0x543, 0, 0, false, "Intel Pentium MMX"},
      {"GenuineIntel", 0x611, 0, 0, false, "Intel Pentium Pro"},
      {"GenuineIntel", 0x633, 0, 0, false, "Intel Pentium II"},
      {"GenuineIntel", 0x1632, 0, 0, false, "Intel Pentium II Overdrive"},
      {"GenuineIntel", 0x652, 0, 0, false, "Intel Celeron"},
      {"GenuineIntel", 0x652, 0, 524288, false, "Intel Pentium II"},
      {"GenuineIntel", 0x652, 0, 1048576, false, "Intel Pentium II Xeon"},
      {"GenuineIntel", 0x665, 0, 131072, false, "Intel Mobile Pentium II"},
      {"GenuineIntel", 0x665, 0, 0, true, "Intel Mobile Celeron"},
      {"GenuineIntel", 0x665, 0, 0, false, "Intel Celeron"},
      {"GenuineIntel", 0x673, 0, 524288, false, "Intel Pentium III"},
      {"GenuineIntel", 0x673, 0, 2097152, false, "Intel Pentium III Xeon"},
      {"GenuineIntel", 0x6FB, 0, 524288, false, "Intel x86 Family 6 Model 15 Stepping 11"},
      {"GenuineIntel", 0x10652, 0, 524288, false, "Intel x86 Family 6 Model 21 Stepping 2"},
      {"GenuineIntel", 0x300, 0, 0, false, "Intel x86 Family 3 Model 0 Stepping 0"},
      // The other vendors.
      {"AuthenticAMD", 0x435, 0, 0, false, "AMD AM486DX2"},
      {"AuthenticAMD", 0x4F4, 0, 0, false, "AMD AM5x86"},
      {"AuthenticAMD", 0x501, 0, 0, false, "AMD K5"},
      {"AuthenticAMD", 0x543, 0, 0, false, "AMD x86 Family 5 Model 4 Stepping 3"},
      {"AuthenticAMD", 0x570, 0, 0, false, "AMD K6"},
      {"AuthenticAMD", 0x58C, 0, 0, false, "AMD K6 2"},
      {"AuthenticAMD", 0x5D0, 0, 0, false, "AMD K6 III"},
      {"AuthenticAMD", 0x642, 0, 0, false, "AMD x86 Family 6 Model 4 Stepping 2"},
      {"CyrixInstead", 0x440, 0, 0, false, "Cyrix Media GX"},
      {"CyrixInstead", 0x490, 0, 0, false, "Cyrix Cx5x86"},
      {"CyrixInstead", 0x520, 0, 0, false, "Cyrix 6x86"},
      {"CyrixInstead", 0x540, 0, 0, false, "Cyrix GXm"},
      {"CyrixInstead", 0x600, 0, 0, false, "Cyrix 6x86MX"},
      {"CyrixInstead", 0x650, 0, 0, false, "Cyrix M2"},
      {"CyrixInstead", 0x680, 0, 0, false, "Via Cyrix III"},
      {"CyrixInstead", 0x530, 0, 0, false, "Cyrix x86 Family 5 Model 3 Stepping 0"},
      {"CentaurHauls", 0x540, 0, 0, false, "IDT WinChip"},
      {"CentaurHauls", 0x585, 0, 0, false, "IDT WinChip 2"},
      {"CentaurHauls", 0x590, 0, 0, false, "IDT WinChip 3"},
      {"CentaurHauls", 0x673, 0, 0, false, "Via x86 Family 6 Model 7 Stepping 3"},
      {"NexGenDriven", 0x502, 0, 0, false, "NexGen Nx586"},
      {"NexGenDriven", 0x512, 0, 0, false, "NexGen x86 Family 5 Model 1 Stepping 2"},
      {"UMC UMC UMC ", 0x410, 0, 0, false, "UMC U5D"},
      {"UMC UMC UMC ", 0x420, 0, 0, false, "UMC U5D"},
      {"RiseRiseRise", 0x500, 0, 0, false, "Rise iDragon"},
      {"RiseRiseRise", 0x520, 0, 0, false, "Rise iDragon II"},
      {"GenuineTMx86", 0x543, 0, 0, false, "Transmeta x86 Family 5 Model 4 Stepping 3"},
      {"SomeoneElse!", 0x543, 0, 0, false, "Unknown x86 Family 5 Model 4 Stepping 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CpuFixture f;
    f.Vendor(c.vendor, 1).MaxExtended(0x80000003).Level2(c.level2);
    f.Leaf(1, {c.signature, c.brandIndex, 0, c.psn ? 1u << 18 : 0u});
    TProcessorName name(f.context, 0);
    EXPECT_TRUE(name.FromLookup()->Value());
    EXPECT_EQ(name.Name(), c.name);
  }
}

// Each lookup class applies its own vendor's rules whatever processor it is handed.
TEST(CpuNameTest, LookupClassesKeepTheirVendor) {
  CpuFixture f;
  f.Vendor("GenuineIntel", 1).Signature(0x540);
  EXPECT_EQ(TIntelProcessorLookup(f.context, 0).Name(), "Intel Pentium MMX");
  EXPECT_EQ(TCyrixProcessorLookup(f.context, 0).Name(), "Cyrix GXm");
  EXPECT_EQ(TIdtProcessorLookup(f.context, 0).Name(), "IDT WinChip");
  EXPECT_EQ(TUnknownProcessorLookup(f.context, 0).Name(), "Unknown x86 Family 5 Model 4 Stepping 0");
  EXPECT_EQ(MakeProcessorLookup(f.context, 0, CpuVendor::Rise)->Name(), "Rise x86 Family 5 Model 4 Stepping 0");
}

}  // namespace
}  // namespace cx
