// CPUID access: command ranges, availability, repeats, and the pin to a processor.
#include <gtest/gtest.h>

#include "cpuinfo/cxCpuid.h"
#include "CpuFixture.h"

namespace cx {
namespace {

using test::CpuFixture;

TEST(CpuidRangeTest, RangeOfCommand) {
  const struct {
    uint32_t command;
    CpuidRange range;
  } cases[] = {
      {0x00000000, CpuidRange::Standard}, {0x00000003, CpuidRange::Standard},
      {0x00000004, CpuidRange::Standard}, {0x7FFFFFFF, CpuidRange::Standard},
      {0x80000000, CpuidRange::Extended}, {0x80000008, CpuidRange::Extended},
      {0x80000009, CpuidRange::Standard}, {0x8000001D, CpuidRange::Standard},
      {0x80860000, CpuidRange::Transmeta}, {0x80860007, CpuidRange::Transmeta},
      {0x80860008, CpuidRange::Standard}, {0xFFFFFFFF, CpuidRange::Standard},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(CpuidRangeOf(c.command), c.range);
  }
}

TEST(CpuidTest, AvailableCommandCapturesRegisters) {
  CpuFixture f;
  f.Vendor("GenuineIntel", 2).Leaf(2, {0x665B5001, 0, 0, 0x007A7000});
  TCpuid c(f.context, 0, 2, 1);
  EXPECT_TRUE(c.Available()->Value());
  EXPECT_EQ(c.EAX()->Value(), 0x665B5001u);
  EXPECT_EQ(c.EDX()->Value(), 0x007A7000u);
  EXPECT_EQ(c.Processor(), 0);
  EXPECT_EQ(c.Command(), 2u);
  EXPECT_EQ(c.Repeats(), 1);
  EXPECT_EQ(TCpuid(f.context, 0, 0).AsString(), std::string("\x02\0\0\0GenuntelineI", 16));
}

// A command beyond its range's highest command, or outside every range, reads as zeros
// even when the source would answer.
TEST(CpuidTest, UnavailableCommandsReadAsZeros) {
  CpuFixture f;
  f.Vendor("GenuineIntel", 1).MaxExtended(0x80000008);
  f.Leaf(2, {1, 2, 3, 4}).Leaf(0x80000009, {1, 2, 3, 4});
  for (uint32_t command : {2u, 0x80000009u}) {
    SCOPED_TRACE(command);
    TCpuid c(f.context, 0, command);
    EXPECT_FALSE(c.Available()->Value());
    EXPECT_EQ(c.Registers(), CpuidRegisters{});
  }
}

TEST(CpuidTest, RepeatCountReachesTheSourceAndZeroRunsNothing) {
  CpuFixture f;
  f.Vendor("GenuineIntel", 2).Leaf(2, {0x03, 1, 2, 3});
  f.map->ClearCalls();
  TCpuid none(f.context, 0, 2, 0);
  EXPECT_EQ(none.Registers(), CpuidRegisters{});
  for (const auto& call : f.map->Calls()) EXPECT_NE(call.command, 2u);

  f.map->ClearCalls();
  TCpuid three(f.context, 0, 2, 3);
  EXPECT_EQ(three.EAX()->Value(), 3u);
  ASSERT_FALSE(f.map->Calls().empty());
  EXPECT_EQ(f.map->Calls().back().command, 2u);
  EXPECT_EQ(f.map->Calls().back().repeats, 3);
}

TEST(CpuidTest, SubLeafGoesToTheSource) {
  CpuFixture f;
  f.Vendor("GenuineIntel", 4).Leaf(4, {0x121, 0, 0, 0});
  f.map->Set(0, 4, 1, {0x122, 0, 0, 0});
  EXPECT_EQ(ReadCpuid(f.context, 0, 4, 1, 0).EAX, 0x121u);
  EXPECT_EQ(ReadCpuid(f.context, 0, 4, 1, 1).EAX, 0x122u);
  EXPECT_EQ(ReadCpuid(f.context, 0, 4, 1, 2).EAX, 0u);
}

TEST(CpuidInformationTest, RangesAndTheirHighestCommands) {
  CpuFixture f;
  f.Vendor("GenuineIntel", 0x0D).MaxExtended(0x80000008);
  TProcessorCpuid cpuid(f.context, 0);
  EXPECT_TRUE(cpuid.Standard()->Available()->Value());
  EXPECT_EQ(cpuid.Standard()->MaximumCommand()->Value(), 0x0Du);
  EXPECT_TRUE(cpuid.Extended()->Available()->Value());
  EXPECT_EQ(cpuid.Extended()->MaximumCommand()->Value(), 0x80000008u);
  EXPECT_FALSE(cpuid.Transmeta()->Available()->Value());
  EXPECT_EQ(cpuid.Transmeta()->MaximumCommand()->Value(), 0u);
}

// Old processors answer the extended base command with standard data.
TEST(CpuidInformationTest, ExtendedBaseBelowItsRangeMeansNoRange) {
  CpuFixture f;
  f.Vendor("GenuineIntel", 2).MaxExtended(0x00000002);
  TCpuidInformation extended(f.context, 0, CpuidRange::Extended);
  EXPECT_FALSE(extended.Available()->Value());
  EXPECT_EQ(extended.MaximumCommand()->Value(), 0u);
  // Standard is always available, even on an empty source.
  CpuFixture empty;
  EXPECT_TRUE(TCpuidInformation(empty.context, 0, CpuidRange::Standard).Available()->Value());
}

TEST(CpuAffinityTest, SingleProcessorMakesNoAffinityCall) {
  CpuFixture f(1);
  f.Vendor("GenuineIntel", 1).Signature(0x6FB);
  TCpuid c(f.context, 0, 1);
  EXPECT_TRUE(f.system->MaskCalls().empty());
  EXPECT_EQ(f.system->Yields(), 0);
}

// Each read pins (construction, and the availability test nested in it) and puts the
// previous mask back in reverse order.
TEST(CpuAffinityTest, PinsToTheProcessorAndRestores) {
  CpuFixture f(2);
  f.Vendor("GenuineIntel", 1, 1).Signature(0x6FB, 0, 1);
  TCpuid c(f.context, 1, 1);
  EXPECT_EQ(c.EAX()->Value(), 0x6FBu);
  EXPECT_EQ(f.system->MaskCalls(), (std::vector<uint32_t>{2, 2, 2, 3}));
  EXPECT_EQ(f.system->CurrentMask(), 3u);
  EXPECT_EQ(f.system->Yields(), 2);
}

TEST(CpuAffinityTest, OutOfRangeProcessors) {
  CpuFixture f(2);
  {
    TCpuAffinity pin(*f.context, 5);  // beyond the count: processor 0
    EXPECT_EQ(f.system->CurrentMask(), 1u);
  }
  EXPECT_EQ(f.system->CurrentMask(), 3u);
  {
    TCpuAffinity pin(*f.context, 32);  // beyond the mask: nothing
    EXPECT_EQ(f.system->MaskCalls().size(), 2u);
  }
  EXPECT_EQ(f.system->MaskCalls().size(), 2u);
}

TEST(CpuAffinityTest, WithoutTheAffinityCallNothingIsPinned) {
  CpuFixture f(4, /*canSetAffinity=*/false);
  f.Vendor("GenuineIntel", 1);
  TCpuid c(f.context, 3, 0);
  EXPECT_TRUE(f.system->MaskCalls().empty());
}

}  // namespace
}  // namespace cx
