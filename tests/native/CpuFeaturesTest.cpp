// The feature table, the four feature sets laid out per vendor, and the look-ups.
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "CpuFixture.h"
#include "cpuinfo/cxCpuFeatures.h"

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

std::string MnemonicAt(const TFeatureSetDefinition& d, uint8_t bit) {
  return std::string(FeatureTable()[d.RowAt(bit)].mnemonic);
}

TEST(CpuFeatureTableTest, EveryRowIsWellFormed) {
  ASSERT_EQ(FeatureTable().size(), 48u);
  for (size_t i = 0; i < FeatureTable().size(); ++i) {
    const FeatureRecord& row = FeatureTable()[i];
    SCOPED_TRACE(i);
    EXPECT_LT(row.bit, 32);
    EXPECT_FALSE(row.mnemonic.empty());
    for (char c : row.mnemonic) EXPECT_FALSE(std::islower(static_cast<unsigned char>(c)));
    EXPECT_FALSE(CpuText(row.description).empty());
    EXPECT_EQ(row.description, 5100 + i);
    EXPECT_NE(row.sets, 0);
    EXPECT_EQ(row.sets & ~0x1E, 0);  // only set types 1..4
    EXPECT_NE(row.vendor, FS::Intel);
    if (i > 0) {
      EXPECT_GE(row.bit, FeatureTable()[i - 1].bit);  // rows ordered by bit
    }
  }
  EXPECT_EQ(CpuText(FeatureTable()[15].description), "CMPXCHG8 instrucion support");
}

// The layouts per set and per vendor feature rows, with their counts.
TEST(CpuFeatureSetDefinitionTest, LayoutsPerVendor) {
  const auto standard = Without(Range(0, 31), {10, 20});
  const auto extended = Without(Range(0, 16), {10});
  auto common = extended;
  common.insert(common.end(), {19, 23, 24});
  auto amd = extended;
  amd.insert(amd.end(), {19, 20, 22, 23, 24, 29, 30, 31});
  auto cyrix = extended;
  cyrix.insert(cyrix.end(), {19, 20, 23, 24, 29});
  const struct {
    FS vendor;
    FT set;
    uint32_t count;
    std::vector<int> bits;
  } cases[] = {
      {FS::Common, FT::Standard, 30, standard}, {FS::Intel, FT::Standard, 30, standard},
      {FS::Amd, FT::Standard, 30, standard},    {FS::Cyrix, FT::Standard, 30, standard},
      {FS::Common, FT::StandardEx, 3, {7, 8, 10}}, {FS::Amd, FT::StandardEx, 3, {7, 8, 10}},
      {FS::Cyrix, FT::StandardEx, 3, {7, 8, 10}},
      {FS::Common, FT::Extended, 19, common},   {FS::Intel, FT::Extended, 19, common},
      {FS::Amd, FT::Extended, 24, amd},         {FS::Cyrix, FT::Extended, 21, cyrix},
      {FS::Common, FT::Power, 0, {}},           {FS::Intel, FT::Power, 0, {}},
      {FS::Amd, FT::Power, 6, Range(0, 5)},     {FS::Cyrix, FT::Power, 0, {}},
      {FS::Amd, FT::None, 0, {}},               {FS::Amd, static_cast<FT>(9), 0, {}},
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
      {"GenuineIntel", 0x80000008, 30, 3, 19, 0, true},
      {"AuthenticAMD", 0x80000008, 30, 3, 24, 6, true},
      {"AuthenticAMD", 0x80000006, 30, 3, 24, 0, false},
      {"CyrixInstead", 0x80000001, 30, 3, 21, 0, false},
      {"GenuineTMx86", 0x80000007, 30, 3, 24, 6, true},
      {"GenuineIntel", 0x00000002, 30, 3, 0, 0, false},  // no extended range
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
      {"GenuineIntel", 0x6FB, FT::None, "NX", 255, "RES"},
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
  EXPECT_EQ(FeatureSetName(FT::None), "");
}

}  // namespace
}  // namespace cx
