// The feature table, the four feature sets laid out per vendor, and the look-ups.
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "CpuFixture.h"
#include "cpuinfo/cxCpuFeatures.h"
#include "cpuinfo/uCpuDumpSource.h"

namespace cx {
namespace {

using test::CpuFixture;
using FS = FeatureSetVendor;
using FT = FeatureSetType;

std::vector<int> Range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

std::vector<int> Without(std::vector<int> v, std::initializer_list<int> drop) {
  for (int d : drop) std::erase(v, d);
  return v;
}

std::vector<int> DefinedBits(const TFeatureSetDefinition& d) {
  std::vector<int> bits;
  for (uint8_t b = 0; b < 32; ++b)
    if (d.RowAt(b) != kUndefinedFeature) bits.push_back(b);
  return bits;
}

std::string MnemonicAt(const TFeatureSetDefinition& d, uint8_t bit, FT set = FT::Standard) {
  return std::string(FeatureTable(set)[d.RowAt(bit)].mnemonic);
}

constexpr FT kLaterSets[] = {FT::StructuredEbx, FT::StructuredEcx, FT::StructuredEdx, FT::Structured1Eax,
                             FT::ExtendedEx};

// Every row of every table: bit, upper-case mnemonic, a description with its id, the
// sets and vendors each table may use. The first 48 rows of the shared table are the
// original ones; the rows after them name the rest of 1 ECX and of 0x80000001 EDX.
TEST(CpuFeatureTableTest, EveryRowOfEveryTableIsWellFormed) {
  auto wellFormed = [](const FeatureRecord& row) {
    EXPECT_LT(row.bit, 32);
    EXPECT_FALSE(row.mnemonic.empty());
    for (char c : row.mnemonic) EXPECT_FALSE(std::islower(static_cast<unsigned char>(c)));
    EXPECT_FALSE(CpuText(row.description).empty());
  };
  ASSERT_EQ(FeatureTable().size(), 91u);
  for (size_t i = 0; i < FeatureTable().size(); ++i) {
    const FeatureRecord& row = FeatureTable()[i];
    SCOPED_TRACE(i);
    wellFormed(row);
    EXPECT_EQ(row.description, 5100 + i);
    if (i < 48) {
      EXPECT_NE(row.sets, 0);
      EXPECT_EQ(row.sets & ~0x1E, 0);  // only set types 1..4
      EXPECT_NE(row.vendor, FS::Intel);
    } else if (i <= 80) {
      EXPECT_TRUE(row.sets == SetBit(FT::StandardEx) || row.sets == SetBit(FT::Extended));
      EXPECT_EQ(row.vendor, FS::Common);
    } else {
      // AMD's FFXSR, then the rest of 0x80000007 EDX: Amd's but for the invariant TSC.
      EXPECT_EQ(row.sets, SetBit(i == 81 ? FT::Extended : FT::Power));
      EXPECT_EQ(row.vendor, row.mnemonic == "INVARIANT_TSC" ? FS::Common : FS::Amd);
    }
    if (i > 0 && i != 48 && i != 81 && row.sets == FeatureTable()[i - 1].sets) {
      EXPECT_GE(row.bit, FeatureTable()[i - 1].bit);  // rows ordered by bit
    }
  }
  EXPECT_EQ(CpuText(FeatureTable()[15].description), "CMPXCHG8 instruction support");
  EXPECT_EQ(FeatureTable(FT::Power).data(), FeatureTable().data());
  EXPECT_TRUE(FeatureTable(FT::None).empty());
  EXPECT_TRUE(FeatureTable(static_cast<FT>(10)).empty());

  // The later sets: one bit per row, ascending; all Common; description id 6100 + 32 per
  // set before + bit.
  std::set<std::string_view> laterMnemonics;
  for (size_t s = 0; s < std::size(kLaterSets); ++s) {
    const auto table = FeatureTable(kLaterSets[s]);
    SCOPED_TRACE(static_cast<int>(kLaterSets[s]));
    ASSERT_FALSE(table.empty());
    for (size_t i = 0; i < table.size(); ++i) {
      const FeatureRecord& row = table[i];
      SCOPED_TRACE(row.mnemonic);
      wellFormed(row);
      EXPECT_EQ(row.sets, SetBit(kLaterSets[s]));
      EXPECT_EQ(row.vendor, FS::Common);
      EXPECT_EQ(row.description, 6100 + 32 * s + row.bit);
      if (i > 0) {
        EXPECT_GT(row.bit, table[i - 1].bit);
      }
      EXPECT_TRUE(laterMnemonics.insert(row.mnemonic).second) << "twice";
    }
  }
  // A look-up by name finds one row only: no mnemonic of the rows added after the first
  // 48 repeats another, except NX and LM, which name the same bits as the Amd and Cyrix
  // rows.
  for (size_t i = 0; i < FeatureTable().size(); ++i) {
    const auto& row = FeatureTable()[i];
    SCOPED_TRACE(row.mnemonic);
    EXPECT_EQ(laterMnemonics.count(row.mnemonic), 0u);
    if (i < 48 || row.mnemonic == "NX" || row.mnemonic == "LM") continue;
    for (size_t j = 0; j < FeatureTable().size(); ++j) {
      if (j != i) {
        EXPECT_NE(FeatureTable()[j].mnemonic, row.mnemonic);
      }
    }
  }
}

// The layouts per set and per vendor feature rows, with their counts.
TEST(CpuFeatureSetDefinitionTest, LayoutsPerVendor) {
  const auto standard = Without(Range(0, 31), {10, 20});
  const auto extended = Without(Range(0, 16), {10});
  // 1 ECX: every bit but 16; 0x80000001 EDX adds 20, 26, 27 and 29 for every vendor.
  const auto standardEx = Without(Range(0, 31), {16});
  auto common = extended;
  common.insert(common.end(), {19, 20, 23, 24, 26, 27, 29});
  auto amd = extended;
  amd.insert(amd.end(), {19, 20, 22, 23, 24, 25, 26, 27, 29, 30, 31});
  auto cyrix = extended;
  cyrix.insert(cyrix.end(), {19, 20, 23, 24, 26, 27, 29});
  const struct {
    FS vendor;
    FT set;
    uint32_t count;
    std::vector<int> bits;
  } cases[] = {
      {FS::Common, FT::Standard, 30, standard}, {FS::Intel, FT::Standard, 30, standard},
      {FS::Amd, FT::Standard, 30, standard},    {FS::Cyrix, FT::Standard, 30, standard},
      {FS::Common, FT::StandardEx, 31, standardEx}, {FS::Amd, FT::StandardEx, 31, standardEx},
      {FS::Cyrix, FT::StandardEx, 31, standardEx},  {FS::Intel, FT::StandardEx, 31, standardEx},
      {FS::Common, FT::Extended, 23, common},   {FS::Intel, FT::Extended, 23, common},
      {FS::Amd, FT::Extended, 27, amd},         {FS::Cyrix, FT::Extended, 23, cyrix},
      {FS::Common, FT::Power, 1, {8}},          {FS::Intel, FT::Power, 1, {8}},
      {FS::Amd, FT::Power, 15, Range(0, 14)},   {FS::Cyrix, FT::Power, 1, {8}},
      {FS::Amd, FT::None, 0, {}},               {FS::Amd, static_cast<FT>(10), 0, {}},
      {FS::Intel, FT::StructuredEbx, 31, Without(Range(0, 31), {22})},
      {FS::Amd, FT::StructuredEcx, 25, Without(Range(0, 31), {15, 17, 18, 19, 20, 21, 26})},
      {FS::Common, FT::StructuredEdx, 26, Without(Range(1, 31), {6, 7, 12, 17, 21})},
      {FS::Cyrix, FT::Structured1Eax, 21, Without(Range(0, 30), {9, 13, 14, 15, 16, 20, 24, 25, 28, 29})},
      {FS::Amd, FT::ExtendedEx, 27, Without(Range(0, 30), {14, 18, 20, 25})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.vendor));
    SCOPED_TRACE(static_cast<int>(c.set));
    TFeatureSetDefinition d(c.set, c.vendor);
    EXPECT_EQ(d.Count(), c.count);
    EXPECT_EQ(DefinedBits(d), c.bits);
  }
  EXPECT_EQ(MnemonicAt(TFeatureSetDefinition(FT::Extended, FS::Intel), 19), "CLFSH");
  EXPECT_EQ(MnemonicAt(TFeatureSetDefinition(FT::Extended, FS::Amd), 19), "MP");
  EXPECT_EQ(MnemonicAt(TFeatureSetDefinition(FT::Extended, FS::Intel), 24), "FXSR");
  EXPECT_EQ(MnemonicAt(TFeatureSetDefinition(FT::Extended, FS::Cyrix), 24), "MMX+");
  EXPECT_EQ(MnemonicAt(TFeatureSetDefinition(FT::Standard, FS::Amd), 29), "TM");
  EXPECT_EQ(MnemonicAt(TFeatureSetDefinition(FT::Power, FS::Amd), 4), "TM");
  // Bit 11 of 0x80000001 EDX is SYSCALL for every maker (AMD, Hygon and Transmeta take
  // the Amd rows, Centaur/VIA and Zhaoxin the common ones); SEP stays in command 1. The
  // Amd and Cyrix rows of bits 20 and 29 still win over the common ones.
  for (FS vendor : {FS::Common, FS::Intel, FS::Amd, FS::Cyrix}) {
    EXPECT_EQ(MnemonicAt(TFeatureSetDefinition(FT::Extended, vendor), 11), "SYSCALL");
    EXPECT_EQ(MnemonicAt(TFeatureSetDefinition(FT::Standard, vendor), 11), "SEP");
  }
  EXPECT_EQ(TFeatureSetDefinition(FT::Extended, FS::Amd).RowAt(20), 29);
  EXPECT_EQ(TFeatureSetDefinition(FT::Extended, FS::Cyrix).RowAt(29), 43);
  EXPECT_EQ(TFeatureSetDefinition(FT::Extended, FS::Intel).RowAt(29), 80);
  EXPECT_EQ(MnemonicAt(TFeatureSetDefinition(FT::StandardEx, FS::Intel), 31), "HYPERVISOR");
  EXPECT_EQ(MnemonicAt(TFeatureSetDefinition(FT::StandardEx, FS::Intel), 10), "CID");
}

CpuFixture Processor(const char* vendor, uint32_t signature, uint32_t maxExtended) {
  CpuFixture f;
  f.Vendor(vendor, 1).Signature(signature).MaxExtended(maxExtended);
  return f;
}

TEST(CpuFeatureSetTest, CountsAndExistencePerProcessor) {
  const struct {
    const char* vendor;
    uint32_t maxExtended;
    uint32_t standard, standardEx, extended, power;
    bool powerExists;
  } cases[] = {
      {"GenuineIntel", 0x80000008, 30, 31, 23, 1, true},  // Intel: the invariant TSC
      {"AuthenticAMD", 0x80000008, 30, 31, 27, 15, true},
      {"AuthenticAMD", 0x80000006, 30, 31, 27, 0, false},
      {"CyrixInstead", 0x80000001, 30, 31, 23, 0, false},
      {"GenuineTMx86", 0x80000007, 30, 31, 27, 15, true},
      {"GenuineIntel", 0x00000002, 30, 31, 0, 0, false},  // no extended range
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vendor);
    SCOPED_TRACE(c.maxExtended);
    CpuFixture f = Processor(c.vendor, 0x6FB, c.maxExtended);
    TProcessorFeatures features(f.context, 0);
    EXPECT_EQ(features.Standard()->Count()->Value(), c.standard);
    EXPECT_EQ(features.StandardEx()->Count()->Value(), c.standardEx);
    EXPECT_EQ(features.Extended()->Count()->Value(), c.extended);
    EXPECT_EQ(features.Power()->Count()->Value(), c.power);
    EXPECT_EQ(features.Power()->Available()->Value(), c.powerExists);
    EXPECT_EQ(features.Extended()->Available()->Value(), c.maxExtended >= 0x80000001);
    EXPECT_EQ(features.Set(FT::ExtendedEx)->Available()->Value(), c.maxExtended >= 0x80000001);
    EXPECT_EQ(features.Set(FT::ExtendedEx)->Count()->Value(), c.maxExtended >= 0x80000001 ? 27u : 0u);
  }
  CpuFixture noCommand1;
  noCommand1.Vendor("GenuineIntel", 0);
  TCpuFeatureSet standard(noCommand1.context, 0, FT::Standard);
  EXPECT_FALSE(standard.Available()->Value());
  EXPECT_EQ(standard.Count()->Value(), 0u);
}

// Each set tests its own register: 1 EDX, 1 ECX, 0x80000001 EDX, 0x80000007 EDX.
TEST(CpuFeatureTest, AvailabilityReadsTheSetsRegister) {
  CpuFixture f = Processor("AuthenticAMD", 0x6FB, 0x80000007);
  f.Leaf(1, {0x6FB, 0, 1u << 8, (1u << 0) | (1u << 28)});
  f.Leaf(0x80000001, {0, 0, 0, 1u << 31});
  f.Leaf(0x80000007, {0, 0, 0, 1u << 4});
  TProcessorFeatures features(f.context, 0);
  EXPECT_TRUE(features.Standard()->FeatureByBit(0)->Available()->Value());
  EXPECT_TRUE(features.Standard()->FeatureByBit(28)->Available()->Value());
  EXPECT_FALSE(features.Standard()->FeatureByBit(8)->Available()->Value());
  EXPECT_TRUE(features.StandardEx()->FeatureByBit(8)->Available()->Value());
  EXPECT_FALSE(features.Extended()->FeatureByBit(0)->Available()->Value());
  EXPECT_TRUE(features.Extended()->FeatureByBit(31)->Available()->Value());
  EXPECT_EQ(features.Extended()->FeatureByBit(31)->Mnemonic(), "3DNOW");
  EXPECT_TRUE(features.Power()->FeatureByBit(4)->Available()->Value());
  EXPECT_EQ(features.Power()->FeatureByBit(4)->Description(), "Thermal monitor support");
  EXPECT_TRUE(StandardFeatureAvailable(f.context, 0, 28));
  EXPECT_FALSE(StandardFeatureAvailable(f.context, 0, 18));

  // A set that does not exist still hands out features, none available.
  CpuFixture old = Processor("AuthenticAMD", 0x6FB, 0x80000001);
  old.Leaf(0x80000007, {0, 0, 0, 0xFFFFFFFF});
  auto ts = TProcessorFeatures(old.context, 0).Power()->FeatureByBit(0);
  EXPECT_EQ(ts->Mnemonic(), "TS");
  EXPECT_FALSE(ts->Available()->Value());
}

TEST(CpuFeatureTest, UndefinedBitsGiveTheUnknownFeature) {
  CpuFixture f = Processor("GenuineIntel", 0x6FB, 0x80000008);
  f.Leaf(1, {0x6FB, 0, 0, 0xFFFFFFFF});
  TCpuFeatureSet standard(f.context, 0, FT::Standard);
  for (uint8_t bit : {10, 20, 32, 255}) {
    SCOPED_TRACE(bit);
    auto feature = standard.FeatureByBit(bit);
    EXPECT_EQ(feature->Mnemonic(), "RES");
    EXPECT_EQ(feature->Description(), "Reserved or unused");
    EXPECT_EQ(feature->Bit(), 255);
    EXPECT_FALSE(feature->Available()->Value());
  }
}

struct NameCase {
  const char* vendor;
  uint32_t signature;
  FT set;  // None: the processor-wide look-up
  const char* name;
  int bit;  // 255: the unknown feature
  const char* mnemonic;
};

TEST(CpuFeatureSetTest, FeatureByNameWithVendorCorrections) {
  const NameCase cases[] = {
      {"GenuineIntel", 0x6FB, FT::Standard, "mmx", 23, "MMX"},
      {"GenuineIntel", 0x6FB, FT::Standard, "Sse2", 26, "SSE2"},
      {"GenuineIntel", 0x6FB, FT::Standard, "NOSUCH", 255, "RES"},
      {"GenuineIntel", 0x6FB, FT::Standard, "", 255, "RES"},
      {"GenuineIntel", 0x6FB, FT::Standard, "MMX+", 255, "RES"},
      {"AuthenticAMD", 0x6FB, FT::Extended, "MMX+", 22, "MMX+"},
      {"CyrixInstead", 0x6FB, FT::Extended, "mmx+", 24, "MMX+"},
      {"GenuineTMx86", 0x6FB, FT::Extended, "MMX+", 22, "MMX+"},   // slot search
      {"AuthenticAMD", 0x6FB, FT::Standard, "MMX+", 22, "ACPI"},   // corrections ignore the set
      {"AuthenticAMD", 0x500, FT::Standard, "PGE", 9, "APIC"},
      {"AuthenticAMD", 0x510, FT::Standard, "PGE", 13, "PGE"},
      {"AuthenticAMD", 0x6FB, FT::Standard, "SEP", 255, "RES"},    // bit 10 is undefined
      {"AuthenticAMD", 0x6FB, FT::Extended, "SEP", 255, "RES"},
      {"GenuineIntel", 0x6FB, FT::Standard, "SEP", 11, "SEP"},
      {"AuthenticAMD", 0xF48, FT::Standard, "SEP", 11, "SEP"},
      {"AuthenticAMD", 0x6FB, FT::None, "TM", 4, "TM"},            // row 9 first: Power
      {"GenuineIntel", 0x6FB, FT::None, "TM", 255, "RES"},         // Intel has no Power rows
      {"AuthenticAMD", 0x6FB, FT::None, "nx", 20, "NX"},
      {"AuthenticAMD", 0x6FB, FT::None, "LM", 29, "LM"},
      {"AuthenticAMD", 0x6FB, FT::None, "FPU", 0, "FPU"},
      {"GenuineIntel", 0x6FB, FT::None, "NX", 20, "NX"},
      {"GenuineIntel", 0x6FB, FT::None, "syscall", 11, "SYSCALL"},
      {"AuthenticAMD", 0x6FB, FT::None, "SYSCALL", 11, "SYSCALL"},
      {"HygonGenuine", 0x900F01, FT::Extended, "syscall", 11, "SYSCALL"},
      {"CentaurHauls", 0x6F2, FT::Extended, "SYSCALL", 11, "SYSCALL"},
      {"  Shanghai  ", 0x7F3, FT::Extended, "SYSCALL", 11, "SYSCALL"},
      {"GenuineIntel", 0x6FB, FT::None, "sse4.2", 20, "SSE4.2"},   // StandardEx, row 64
      {"GenuineIntel", 0x6FB, FT::None, "avx2", 5, "AVX2"},        // the later sets' tables
      {"AuthenticAMD", 0x6FB, FT::None, "Avx-Vnni", 4, "AVX-VNNI"},
      {"AuthenticAMD", 0x6FB, FT::None, "fma4", 16, "FMA4"},
      {"GenuineIntel", 0x6FB, FT::StructuredEdx, "HYBRID", 15, "HYBRID"},
      {"GenuineIntel", 0x6FB, FT::StructuredEdx, "AVX2", 255, "RES"},  // another set's
      {"GenuineIntel", 0x6FB, FT::None, "bogus", 255, "RES"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.vendor) + " " + c.name + " set " + std::to_string(static_cast<int>(c.set)));
    CpuFixture f = Processor(c.vendor, c.signature, 0x80000008);
    Ref<ICpuFeature> feature = c.set == FT::None
                                   ? TProcessorFeatures(f.context, 0).FeatureByName(c.name)
                                   : TCpuFeatureSet(f.context, 0, c.set).FeatureByName(c.name);
    EXPECT_EQ(feature->Mnemonic(), c.mnemonic);
    EXPECT_EQ(feature->Bit(), c.bit);
  }
}

// The "PGE" correction on AMD family 5 model 0 hands out the APIC row, which tests bit 9.
TEST(CpuFeatureTest, CorrectedFeatureTestsItsOwnBit) {
  CpuFixture f = Processor("AuthenticAMD", 0x500, 0x80000001);
  f.Leaf(1, {0x500, 0, 0, 1u << 9});
  EXPECT_TRUE(TCpuFeatureSet(f.context, 0, FT::Standard).FeatureByName("PGE")->Available()->Value());
  f.Leaf(1, {0x500, 0, 0, 1u << 13});
  EXPECT_FALSE(TCpuFeatureSet(f.context, 0, FT::Standard).FeatureByName("PGE")->Available()->Value());
}

TEST(CpuFeatureSetTest, SetNames) {
  EXPECT_EQ(FeatureSetName(FT::Standard), "Standard Features");
  EXPECT_EQ(FeatureSetName(FT::StandardEx), "Standard Feature Extensions");
  EXPECT_EQ(FeatureSetName(FT::Extended), "Extended Features");
  EXPECT_EQ(FeatureSetName(FT::Power), "Advanced Power Management Features");
  EXPECT_EQ(FeatureSetName(FT::StructuredEbx), "Structured Extended Features (EBX)");
  EXPECT_EQ(FeatureSetName(FT::Structured1Eax), "Structured Extended Features, Sub-leaf 1 (EAX)");
  EXPECT_EQ(FeatureSetName(FT::ExtendedEx), "Extended Feature Extensions");
  EXPECT_EQ(FeatureSetName(FT::None), "");
  EXPECT_EQ(FeatureSetName(static_cast<FT>(10)), "");
}


// Command 7 sets exist from a highest standard command of 7; sub-leaf 1 only when EAX of
// sub-leaf 0 (the highest sub-leaf) is at least 1. Each set reads its own sub-leaf and
// register.
TEST(CpuFeatureSetTest, CommandSevenSubLeaves) {
  const struct {
    uint32_t maxStandard, maxSubLeaf;
    bool structured, subLeaf1;
  } cases[] = {{6, 1, false, false}, {7, 0, true, false}, {7, 1, true, true}, {0x20, 2, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.maxStandard * 10 + c.maxSubLeaf);
    CpuFixture f;
    f.Vendor("GenuineIntel", c.maxStandard).MaxExtended(0x80000008);
    // Sub-leaf 0: AVX2 in EBX, GFNI in ECX, HYBRID in EDX; sub-leaf 1: AVX-VNNI in EAX.
    f.map->Set(0, 7, 0, {c.maxSubLeaf, 1u << 5, 1u << 8, 1u << 15});
    f.map->Set(0, 7, 1, {1u << 4, 0, 0, 0});
    TProcessorFeatures features(f.context, 0);
    for (FT set : {FT::StructuredEbx, FT::StructuredEcx, FT::StructuredEdx})
      EXPECT_EQ(features.Set(set)->Available()->Value(), c.structured);
    EXPECT_EQ(features.Set(FT::Structured1Eax)->Available()->Value(), c.subLeaf1);
    EXPECT_EQ(features.Set(FT::Structured1Eax)->Count()->Value(), c.subLeaf1 ? 21u : 0u);
    EXPECT_EQ(features.FeatureByName("AVX2")->Available()->Value(), c.structured);
    EXPECT_EQ(features.FeatureByName("GFNI")->Available()->Value(), c.structured);
    EXPECT_EQ(features.FeatureByName("HYBRID")->Available()->Value(), c.structured);
    EXPECT_FALSE(features.FeatureByName("BMI1")->Available()->Value());
    EXPECT_EQ(features.FeatureByName("AVX-VNNI")->Available()->Value(), c.subLeaf1);
    EXPECT_FALSE(features.FeatureByName("AVX512BF16")->Available()->Value());
  }
}

// 0x80000001 ECX, and EDX bits 11, 20, 26, 27, 29 on Intel as on AMD.
TEST(CpuFeatureTest, ExtendedRegistersOnBothMakers) {
  for (const char* vendor : {"GenuineIntel", "AuthenticAMD"}) {
    SCOPED_TRACE(vendor);
    CpuFixture f = Processor(vendor, 0x6FB, 0x80000008);
    f.Leaf(0x80000001, {0, 0, (1u << 0) | (1u << 16), (1u << 11) | (1u << 26) | (1u << 29)});
    TProcessorFeatures features(f.context, 0);
    Ref<ICpuFeatureSet> ex = features.Set(FT::ExtendedEx);
    EXPECT_TRUE(ex->FeatureByName("LAHF")->Available()->Value());
    EXPECT_TRUE(ex->FeatureByName("FMA4")->Available()->Value());
    EXPECT_FALSE(ex->FeatureByName("SVM")->Available()->Value());
    Ref<ICpuFeatureSet> extended = features.Extended();
    EXPECT_EQ(extended->FeatureByBit(11)->Mnemonic(), "SYSCALL");
    EXPECT_TRUE(extended->FeatureByBit(11)->Available()->Value());
    EXPECT_TRUE(extended->FeatureByName("PAGE1GB")->Available()->Value());
    EXPECT_FALSE(extended->FeatureByName("RDTSCP")->Available()->Value());
    EXPECT_TRUE(extended->FeatureByName("LM")->Available()->Value());
    EXPECT_FALSE(extended->FeatureByName("NX")->Available()->Value());
  }
}

// Real register sets: the lines of a few processors' dumps (commands 0, 1, 7 and
// 0x80000000/1), and what those processors are known to have and to lack. (Intel
// processors answer SYSCALL only to 64-bit code; both Intel dumps were taken without it.)
struct RealProcessor {
  const char* name;
  const char* dump;
  std::vector<std::string> has, lacks;
};

const RealProcessor kRealProcessors[] = {
    {"AVX-512 part: Core i7-1165G7",
     "# source: libcpuid tests/intel/x86-64/willow-cove/11th-gen-intel-core-i7-1165g7.test\n"
     "CPUID 00000000: 0000001B-756E6547-6C65746E-49656E69\n"
     "CPUID 00000001: 000806C1-00100800-7FFAFBBF-BFEBFBFF\n"
     "CPUID 00000007: 00000000-F3BFA7EB-18C05FCE-FC100510\n"
     "CPUID 80000000: 80000008-00000000-00000000-00000000\n"
     "CPUID 80000001: 00000000-00000000-00000121-2C100000\n"
     "CPUID 80000007: 00000000-00000000-00000000-00000100\n",
     {"SSE3", "SSSE3", "SSE4.1", "SSE4.2", "AES", "PCLMULQDQ", "AVX", "FMA", "MOVBE", "POPCNT", "F16C",
      "RDRAND", "X2APIC", "OSXSAVE", "AVX2", "BMI1", "BMI2", "ERMS", "ADX", "RDSEED", "SHA", "AVX512F",
      "AVX512DQ", "AVX512IFMA", "AVX512CD", "AVX512BW", "AVX512VL", "AVX512VBMI", "AVX512VBMI2",
      "AVX512VNNI", "AVX512BITALG", "AVX512VPOPCNTDQ", "AVX512VP2INTERSECT", "GFNI", "VAES", "VPCLMULQDQ",
      "MOVDIRI", "MOVDIR64B", "FSRM", "LAHF", "ABM", "3DNOWPREFETCH", "NX", "PAGE1GB", "RDTSCP", "LM",
      "TSC_ADJUST", "FDP_EXCPTN_ONLY", "ZERO_FCS_FDS", "RDT-A", "KL", "MD_CLEAR", "IBRS_IBPB", "STIBP",
      "L1D_FLUSH", "ARCH_CAPABILITIES", "CORE_CAPABILITIES", "SSBD", "INVARIANT_TSC"},
     {"HYPERVISOR", "HYBRID", "AMX-TILE", "AVX512FP16", "AVX512ER", "HLE", "RTM", "SSE4A", "XOP",
      "AVX-VNNI", "TME", "OSPKE", "UINTR"}},
    {"Hybrid Core: Core i9-12900K",
     "# source: libcpuid tests/intel/x86-64/golden-cove/12th-gen-intel-core-i9-12900k.test\n"
     "CPUID 00000000: 00000020-756E6547-6C65746E-49656E69\n"
     "CPUID 00000001: 00090672-00800800-7FFAFBFF-BFEBFBFF\n"
     "CPUID 00000007: 00000001-239CA7EB-98C027AC-FC1CC410\n"
     "CPUID 80000000: 80000008-00000000-00000000-00000000\n"
     "CPUID 80000001: 00000000-00000000-00000121-2C100000\n",
     {"HYBRID", "SERIALIZE", "AVX2", "SHA", "GFNI", "VAES", "VPCLMULQDQ", "WAITPKG", "MOVDIRI", "CET-IBT",
      "SMX", "VMX", "LM"},
     // AVX-512 is off on the hybrid parts; the dump holds no sub-leaf 1, which reads as zeros.
     {"AVX512F", "AVX512BW", "AVX512VNNI", "AVX512FP16", "AMX-TILE", "HYPERVISOR", "AVX-VNNI"}},
    {"Zen 4: Ryzen 7 7700X",
     "# source: libcpuid tests/amd/zen4/amd-ryzen-7-7700x-8-core-processor.test\n"
     "CPUID 00000000: 00000010-68747541-444D4163-69746E65\n"
     "CPUID 00000001: 00A60F12-00100800-7EF8320B-178BFBFF\n"
     "CPUID 00000007: 00000001-F1BF97A9-00405FCE-10000010\n"
     "CPUID 80000000: 80000028-68747541-444D4163-69746E65\n"
     "CPUID 80000001: 00A60F12-00000000-75C237FF-2FD3FBFF\n"
     "CPUID 80000007: 00000000-0000003B-00000000-00006799\n",
     {"AVX512F", "AVX512DQ", "AVX512IFMA", "AVX512CD", "AVX512BW", "AVX512VL", "AVX512VBMI", "AVX512VBMI2",
      "AVX512VNNI", "AVX512BITALG", "AVX512VPOPCNTDQ", "GFNI", "VAES", "SHA", "FSRM", "LAHF", "SVM", "ABM",
      "SSE4A", "MISALIGNSSE", "3DNOWPREFETCH", "TOPOEXT", "NX", "PAGE1GB", "RDTSCP", "LM", "MMX+",
      "SYSCALL", "FFXSR", "PERFCTR_CORE", "PERFCTR_NB", "BPEXT", "PERFCTR_LLC", "MONITORX", "ADMSKEXTN",
      "TS", "TPP", "TM", "HWPSTATE", "INVARIANT_TSC", "CPB", "EFFFREQRO", "CONNECTEDSTANDBY", "RAPL"},
     {"AVX512VP2INTERSECT", "AVX512FP16", "AMX-TILE", "XOP", "FMA4", "TBM", "HYBRID", "HYPERVISOR",
      "TSC-DEADLINE", "HLE", "PTSC", "NODEID_MSR", "FID", "VID", "PFI", "PPR"}},
    {"Bulldozer: FX-8350",
     "# source: libcpuid tests/amd/bulldozer/amd-fx-8350-eight-core-processor.test\n"
     "CPUID 00000000: 0000000D-68747541-444D4163-69746E65\n"
     "CPUID 00000001: 00600F20-00080800-3E98320B-178BFBFF\n"
     "CPUID 00000007: 00000000-00000008-00000000-00000000\n"
     "CPUID 80000000: 8000001E-68747541-444D4163-69746E65\n"
     "CPUID 80000001: 00600F20-10000000-01EBBFFF-2FD3FBFF\n",
     {"AVX", "FMA", "AES", "F16C", "BMI1", "XOP", "FMA4", "TBM", "LWP", "SSE4A", "ABM", "SVM"},
     {"AVX2", "BMI2", "MOVBE", "RDRAND", "X2APIC", "AVX512F", "HYPERVISOR"}},
    {"Virtual machine: this build machine (Zen 5 under a hypervisor)",
     "# source: tests/data/cpuid-this-machine.txt (cpuid -r of the build machine), CPU 0\n"
     "CPUID 00000000: 0000001C-68747541-444D4163-69746E65\n"
     "CPUID 00000001: 00B00F21-00100800-FFFA3203-178BFBFD\n"
     "CPUID 00000007: 00000001-F1BF07AB-00405FC6-8C000110 [SL 00]\n"
     "CPUID 00000007: 00000030-00000000-00000000-00000000 [SL 01]\n"
     "CPUID 80000000: 80000028-68747541-444D4163-69746E65\n"
     "CPUID 80000001: 00B00F21-40000000-00C003F3-2FD3FBFD\n",
     {"HYPERVISOR", "X2APIC", "TSC-DEADLINE", "AVX512F", "AVX512VP2INTERSECT", "AVX-VNNI", "AVX512BF16",
      "LAHF", "TOPOEXT", "LM"},
     // A guest sees no virtualisation extensions of its own.
     {"SVM", "VMX", "EXTAPIC", "AMX-TILE", "AVX512FP16", "CMPCCXADD", "AVX-IFMA", "HYBRID"}},
};

TEST(CpuFeatureSetTest, RealRegisterSets) {
  for (const RealProcessor& p : kRealProcessors) {
    SCOPED_TRACE(p.name);
    std::vector<DumpLineError> errors;
    auto dump = std::make_shared<const TCpuDump>(TCpuDump::Parse(p.dump, errors));
    ASSERT_TRUE(errors.empty());
    TProcessorFeatures features(MakeDumpCpuContext(dump, 0), 0);
    for (const std::string& m : p.has) {
      Ref<ICpuFeature> f = features.FeatureByName(m);
      EXPECT_EQ(f->Mnemonic(), m);
      EXPECT_TRUE(f->Available()->Value()) << m;
    }
    for (const std::string& m : p.lacks) {
      Ref<ICpuFeature> f = features.FeatureByName(m);
      EXPECT_EQ(f->Mnemonic(), m);
      EXPECT_FALSE(f->Available()->Value()) << m;
    }
  }
}

}  // namespace
}  // namespace cx
