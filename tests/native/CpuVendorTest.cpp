// Vendor detection and the decoding of the processor signature.
#include <gtest/gtest.h>

#include "CpuFixture.h"
#include "cpuinfo/cxCpuVendor.h"

namespace cx {
namespace {

using test::CpuFixture;
using FS = FeatureSetVendor;
using CD = CacheDetectMethod;

// Walks every row of the vendor table through a processor that reports its string.
TEST(CpuVendorTest, EveryVendorRowIsDetected) {
  const struct {
    const char* signature;
    CpuVendor type;
    const char* prefix;
    const char* name;
    FS featureSet;
    CD cacheDetect;
  } rows[] = {
      {"BadCpuVendor", CpuVendor::Unknown, "Unknown ", "Unknown Vendor", FS::Common, CD::StandardCpuid},
      {"GenuineIntel", CpuVendor::Intel, "Intel ", "Intel Corporation", FS::Intel, CD::StandardCpuid},
      {"AuthenticAMD", CpuVendor::Amd, "AMD ", "Advanced Micro Devices", FS::Amd, CD::ExtendedCpuid},
      {"CyrixInstead", CpuVendor::Cyrix, "Cyrix ", "Via Technologies Inc", FS::Cyrix, CD::CombinedCpuid},
      {"CentaurHauls", CpuVendor::Idt, "Via ", "Via Technologies Inc", FS::Common, CD::ExtendedCpuid},
      {"NexGenDriven", CpuVendor::NexGen, "NexGen ", "NexGen Inc", FS::Common, CD::StandardCpuid},
      {"UMC UMC UMC ", CpuVendor::Umc, "UMC ", "United Microelectronics Corp", FS::Common, CD::StandardCpuid},
      {"RiseRiseRise", CpuVendor::Rise, "Rise ", "Rise Technology", FS::Common, CD::StandardCpuid},
      {"GenuineTMx86", CpuVendor::Transmeta, "Transmeta ", "Transmeta", FS::Amd, CD::ExtendedCpuid},
      {"HygonGenuine", CpuVendor::Hygon, "Hygon ", "Hygon Information Technology", FS::Amd, CD::ExtendedCpuid},
      {"  Shanghai  ", CpuVendor::Zhaoxin, "Zhaoxin ", "Shanghai Zhaoxin Semiconductor", FS::Common,
       CD::ExtendedCpuid},
  };
  ASSERT_EQ(VendorTable().size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const auto& r = rows[i];
    SCOPED_TRACE(r.signature);
    EXPECT_EQ(static_cast<size_t>(r.type), i + 1);
    EXPECT_EQ(VendorTable()[i].prefix, r.prefix);
    CpuFixture f;
    f.Vendor(r.signature);
    TProcessorVendor v(f.context, 0);
    EXPECT_EQ(v.VendorType(), r.type);
    EXPECT_EQ(v.Signature(), r.signature);
    EXPECT_EQ(v.Name(), r.name);
    EXPECT_EQ(v.FeatureSet(), r.featureSet);
    EXPECT_EQ(v.CacheDetect(), r.cacheDetect);
  }
}

TEST(CpuVendorTest, UnrecognisedStringsAreUnknown) {
  for (const char* s : {"genuineintel", "AuthenticAmd", "", "GenuineIntel "}) {
    SCOPED_TRACE(s);
    EXPECT_EQ(VendorFromString(s), CpuVendor::Unknown);
  }
  CpuFixture f;
  f.Vendor("SomeoneElse!");
  TProcessorVendor v(f.context, 0);
  EXPECT_EQ(v.VendorType(), CpuVendor::Unknown);
  EXPECT_EQ(v.Signature(), "BadCpuVendor");
  EXPECT_EQ(v.Name(), "Unknown Vendor");
  CpuFixture empty;  // no command 0 at all
  EXPECT_EQ(TProcessorVendor(empty.context, 0).VendorType(), CpuVendor::Unknown);
}

// The model takes the extended model bits as its high digit when the base family is 6
// or 15; the family adds the extended family when the base family is 15.
TEST(CpuSignatureTest, FieldsOfRawSignatures) {
  const struct {
    uint32_t raw;
    uint32_t type, family, model, stepping;
    bool familyExtended, modelExtended;
  } cases[] = {
      {0x00000F29, 0, 15, 2, 9, true, true},
      {0x000006FB, 0, 6, 15, 11, false, true},
      {0x000106A5, 0, 6, 26, 5, false, true},
      {0x000206FB, 0, 6, 47, 11, false, true},
      {0x00001632, 1, 6, 3, 2, false, true},
      {0x00000F48, 0, 15, 4, 8, true, true},
      {0x00020F51, 0, 15, 37, 1, true, true},
      {0x00A50F00, 0, 15 + 0x0A, 0x50, 0, true, true},
      {0x000305F2, 0, 5, 15, 2, false, false},  // extended bits ignored outside 6 and 15
      {0x00000543, 0, 5, 4, 3, false, false},
      {0x00000000, 0, 0, 0, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(DecodeSignatureField(c.raw, SignatureField::ProcessorType), c.type);
    EXPECT_EQ(DecodeSignatureField(c.raw, SignatureField::Family), c.family);
    EXPECT_EQ(DecodeSignatureField(c.raw, SignatureField::Model), c.model);
    EXPECT_EQ(DecodeSignatureField(c.raw, SignatureField::Stepping), c.stepping);
    EXPECT_EQ(DecodeSignatureField(c.raw, SignatureField::Brand), c.raw);
    TCpuSignatureInformation family(c.raw, SignatureField::Family);
    TCpuSignatureInformation model(c.raw, SignatureField::Model);
    EXPECT_EQ(family.Extended()->Value(), c.familyExtended);
    EXPECT_EQ(model.Extended()->Value(), c.modelExtended);
    for (auto never : {SignatureField::ProcessorType, SignatureField::Stepping, SignatureField::Brand})
      EXPECT_FALSE(TCpuSignatureInformation(c.raw, never).Extended()->Value());
  }
  EXPECT_EQ(DecodeSignatureField(0x6FB, static_cast<SignatureField>(9)), 0u);
}

TEST(CpuSignatureTest, ProcessorSignatureReadsCommandOne) {
  CpuFixture f;
  f.Vendor("GenuineIntel", 1).Signature(0x000106A5, 0x01020309);
  TProcessorSignature s(f.context, 0);
  EXPECT_EQ(s.Signature()->Value(), 0x000106A5u);
  EXPECT_EQ(s.Family()->Value()->Value(), 6u);
  EXPECT_EQ(s.Model()->Value()->Value(), 26u);
  EXPECT_EQ(s.Stepping()->Value()->Value(), 5u);
  EXPECT_EQ(s.Brand()->Value()->Value(), 9u);
  EXPECT_EQ(s.GenericName(), "x86 Family 6 Model 26 Stepping 5");
}

TEST(CpuSignatureTest, WithoutCommandOneEverythingIsZero) {
  CpuFixture f;
  f.Vendor("GenuineIntel", 0).Signature(0x6FB, 0x0A);
  TProcessorSignature s(f.context, 0);
  EXPECT_EQ(s.Signature()->Value(), 0u);
  EXPECT_EQ(s.Brand()->Value()->Value(), 0u);
  EXPECT_EQ(s.GenericName(), "x86 Family 0 Model 0 Stepping 0");
}

// AMD family 15 above model 4 keeps its brand in 0x80000001 when command 1 has none.
TEST(CpuSignatureTest, AmdBrandFromExtendedCommand) {
  const struct {
    const char* vendor;
    uint32_t raw, ebx1, expected;
  } cases[] = {
      {"AuthenticAMD", 0x00000F48, 0x00000000, 0},
      {"AuthenticAMD", 0x00000F48, 0x00000A0E, 0x0E},
      {"AuthenticAMD", 0x00020F51, 0x00000A0E, 0x0E},
      {"AuthenticAMD", 0x00020F51, 0x00000000, 0x00001234},
      {"GenuineIntel", 0x00020F51, 0x00000000, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    SCOPED_TRACE(c.ebx1);
    CpuFixture f;
    f.Vendor(c.vendor, 1).Signature(c.raw, c.ebx1).MaxExtended(0x80000001).Leaf(0x80000001, {0, 0x1234, 0, 0});
    EXPECT_EQ(TProcessorSignature(f.context, 0).Brand()->Value()->Value(), c.expected);
  }
}

}  // namespace
}  // namespace cx
