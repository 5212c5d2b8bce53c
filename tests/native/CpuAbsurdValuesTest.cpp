// Registers that say something absurd or contradict themselves: the report shows what
// they do tell (or the processor's generic name), never a made-up value.
#include <gtest/gtest.h>

#include "CpuFixture.h"
#include "cpuinfo/cxCpuName.h"
#include "cpuinfo/cxCpuTopology.h"
#include "cpuinfo/uInfoPages.h"

namespace cx {
namespace {

using test::CpuFixture;

// A hybrid of one performance core (APIC ids 0, 1) and two efficient cores (2, 4).
// Leaf 0xB is sound; leaf 0x1F gives the thread level a 31-bit shift, which leaves the
// core level's 4 processors over 2 threads no id bit at all.
CpuFixture HybridWithShift(uint32_t threadShift1F) {
  CpuFixture f(4);
  const uint32_t apicIds[4] = {0, 1, 2, 4};
  for (uint8_t p = 0; p < 4; ++p) {
    const bool performance = p < 2;
    const uint32_t apic = apicIds[p];
    f.Vendor("GenuineIntel", 0x1F, p).Leaf(1, {0x00090672, (2u << 16) | (apic << 24), 0, 1u << 28}, p);
    f.Leaf(7, {0, 0, 0, 1u << 15}, p).Leaf(0x1A, {performance ? 0x40000000u : 0x20000000u, 0, 0, 0}, p);
    f.map->Set(p, 0x1F, 0, {threadShift1F, performance ? 2u : 1u, 0x100, apic});
    f.map->Set(p, 0x1F, 1, {31, 4, 0x201, apic});
    f.map->Set(p, 0x0B, 0, {1, performance ? 2u : 1u, 0x100, apic});
    f.map->Set(p, 0x0B, 1, {3, 4, 0x201, apic});
  }
  return f;
}

TEST(CpuAbsurdValuesTest, TopologyLeafWhoseShiftsContradictItsCountsIsPassedOver) {
  const MachineTopology sound{1, 3, 2, true, 1, 2};
  // The thread shift of 1 fits; 31 leaves the cores no bits, and leaf 0xB stands in.
  EXPECT_EQ(DecodeMachineTopology(HybridWithShift(1).context), sound);
  EXPECT_EQ(DecodeMachineTopology(HybridWithShift(31).context), sound);
  ThreadPlace place = DecodeThreadPlace(HybridWithShift(31).context, 3);
  EXPECT_EQ(place.core, 2u);
  EXPECT_EQ(place.thread, 0u);
}

// A brand string of zeros or blanks: the processor is named as one without brand-string
// commands, and its tree caption carries that name.
TEST(CpuAbsurdValuesTest, EmptyBrandFallsBackToTheGenericName) {
  for (const std::string& brand : {std::string(48, '\0'), std::string("   "), std::string(47, ' ')}) {
    SCOPED_TRACE(brand.size());
    CpuFixture f;
    f.Vendor("GenuineIntel", 1).Signature(0x000806C1).MaxExtended(0x80000004).BrandString(brand);
    TProcessorName name(f.context, 0);
    EXPECT_EQ(name.Name(), "Intel x86 Family 6 Model 140 Stepping 1");
    EXPECT_TRUE(name.FromLookup()->Value());
    auto tree = BuildInfoTree(TcxCpu(f.context));
    ASSERT_EQ(tree.size(), 3u);
    ASSERT_FALSE(tree[1].children.empty());
    EXPECT_EQ(tree[1].children[0].caption, "#0 Intel x86 Family 6 Model 140 Stepping 1");
  }
  CpuFixture named;
  named.Vendor("GenuineIntel", 1).Signature(0x000806C1).MaxExtended(0x80000004).BrandString("  Core  ");
  EXPECT_EQ(TProcessorName(named.context, 0).Name(), "Core");
  EXPECT_FALSE(TProcessorName(named.context, 0).FromLookup()->Value());
}

}  // namespace
}  // namespace cx
