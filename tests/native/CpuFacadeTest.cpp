// The library facade over a fixture, and a library context over a dump.
#include "cpuinfo/cxCpu40.h"

#include <gtest/gtest.h>

#include "CpuFixture.h"
#include "cpuinfo/cxCpuLive.h"
#include "cpuinfo/uCpuDumpSource.h"
#include "cpuinfo/uCpuReport.h"

namespace cx {
namespace {

using test::CpuFixture;

CpuFixture AmdProcessors(uint32_t count) {
  CpuFixture f(count);
  for (uint8_t p = 0; p < count; ++p) {
    f.Vendor("AuthenticAMD", 1, p).Leaf(1, {0xA20F10, static_cast<uint32_t>(p) << 24, 0, 0x178BFBFF}, p);
    f.MaxExtended(0x8000001D, p).BrandString("Beta", 0x80000002, 3, p);
    f.Leaf(0x80000006, {0, 0, (512u << 16) | (9u << 12) | 64, (32u << 18) | (9u << 12) | 64}, p);
    f.map->Set(p, 0x8000001D, 0, {0x143, (7u << 22) | 63, 1023, 0});
  }
  return f;
}

TEST(CpuFacadeTest, VersionAndFreshObjects) {
  CpuFixture f = AmdProcessors(1);
  TcxCpu cpu(f.context);
  EXPECT_EQ(cpu.Version()->AsVersion(), "4.3.01");
  EXPECT_FALSE(cpu.MultiProcessor());
  Ref<IProcessorInformation> a = cpu.Processors(0), b = cpu.Processors(0);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->Name()->Name(), b->Name()->Name());
  EXPECT_EQ(a->Cache()->Level2()->Associativity()->Name(), "8-Way");
  EXPECT_TRUE(a->Supports(IProcessorInformation::kIid));
}

// Building every page pins nothing on one processor, and on several puts every pin back.
TEST(CpuFacadeTest, AWholeReportLeavesTheAffinityAsItWas) {
  for (uint32_t processors : {1u, 3u}) {
    SCOPED_TRACE(processors);
    CpuFixture f = AmdProcessors(processors);
    uint32_t before = f.system->CurrentMask();
    CpuReport report = BuildCpuReport(TcxCpu(f.context));
    EXPECT_FALSE(report.pages.empty());
    EXPECT_EQ(f.system->CurrentMask(), before);
    EXPECT_EQ(f.system->MaskCalls().empty(), processors == 1);
  }
}

TEST(CpuFacadeTest, DumpContext) {
  std::vector<DumpLineError> errors;
  auto dump = std::make_shared<TCpuDump>(TCpuDump::Parse(
      "CPU#0\nCPUID 00000000: 00000002-756E6547-6C65746E-49656E69\n"
      "CPU#1\nCPUID 00000000: 00000001-756E6547-6C65746E-49656E69\n", errors));
  ASSERT_TRUE(errors.empty());
  TDumpRegisterSource source(dump);
  EXPECT_EQ(source.Execute(1, 0, 0, 1).EAX, 1u);
  EXPECT_EQ(source.Execute(1, 0, 0, 0).EAX, 0u) << "nothing runs with no repeats";
  TcxCpu cpu(MakeDumpCpuContext(dump, 2400));
  EXPECT_EQ(cpu.ProcessorCount()->Available()->Value(), 2u);
  EXPECT_EQ(cpu.Processors(0)->Vendor()->Signature(), "GenuineIntel");
  EXPECT_EQ(cpu.Processors(1)->Cpuid()->Standard()->MaximumCommand()->Value(), 1u);
  EXPECT_EQ(cpu.Processors(0)->Speed()->NormalizedSpeed()->Value(), 2400u);
}

// The program's instance is made on first use, once, through the installed maker, which
// is handed the cache layer's level-2 size; after shut-down the next use makes another.
TEST(CpuFacadeTest, InstanceComesFromTheInstalledMaker) {
  CpuFixture f = AmdProcessors(3);
  int made = 0;
  SetCxCpuContextMaker([&](TCpuContext::Level2SizeFn level2Size) {
    ++made;
    f.mutableContext->SetLevel2Size(std::move(level2Size));
    return f.context;
  });
  ReleaseCxCpu();
  EXPECT_EQ(made, 0);
  TcxCpu& cpu = cxCpu();
  EXPECT_EQ(&cxCpu(), &cpu);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(cpu.Context(), f.context);
  EXPECT_TRUE(cpu.MultiProcessor());
  EXPECT_EQ(f.context->Level2Size(f.context, 0), 512u * 1024);
  ReleaseCxCpu();
  cxCpu();
  EXPECT_EQ(made, 2);

  SetCxCpuContextMaker(nullptr);
  ReleaseCxCpu();
  EXPECT_THROW(cxCpu(), std::logic_error);
  SetCxCpuContextMaker(MakeLiveCpuContext);  // as the tests' main left it
}

}  // namespace
}  // namespace cx
