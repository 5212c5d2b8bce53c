// The CPU information window's feature list, over a fixture processor.
#include "cpuinfo/InfoFormData.h"

#include <gtest/gtest.h>

#include "CpuFixture.h"

namespace {

using cx::test::CpuFixture;

TEST(InfoFormFeatureList, ListsBitsInOrderWithoutReservedOnes) {
  CpuFixture f;
  f.Vendor("GenuineIntel", 1).Leaf(1, {0x673, 0, 0, (1u << 0) | (1u << 18)});
  const cx::TcxCpu cpu(f.context);
  const TFeatureList list = FeatureListOf(cpu, 1);
  ASSERT_TRUE(list.Available);
  ASSERT_FALSE(list.Rows.empty());
  int previous = -1;
  for (const auto& row : list.Rows) {
    EXPECT_NE(row.Mnemonic, "RES") << row.Bit;
    EXPECT_GT(row.Bit, previous);
    previous = row.Bit;
    EXPECT_EQ(row.Available, row.Bit == 0 || row.Bit == 18) << row.Bit;
  }
  EXPECT_LT(list.Rows.size(), 32u);  // the standard set has reserved bits
  EXPECT_EQ(list.Rows.front().Bit, 0);
}

TEST(InfoFormFeatureList, MissingSetIsUnavailableAndEmpty) {
  CpuFixture f;
  f.Vendor("GenuineIntel", 1).Leaf(1, {0x673, 0, 0, 1});  // no extended commands
  const cx::TcxCpu cpu(f.context);
  for (int set : {3, 4}) {
    SCOPED_TRACE(set);
    const TFeatureList list = FeatureListOf(cpu, set);
    EXPECT_FALSE(list.Available);
    EXPECT_TRUE(list.Rows.empty());
  }
}

}  // namespace
