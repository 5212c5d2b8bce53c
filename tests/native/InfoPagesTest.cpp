// The Processor Explorer tree and the rows of its pages, over a fixture processor.
#include "cpuinfo/uInfoPages.h"

#include <gtest/gtest.h>

#include "CpuFixture.h"

namespace cx {
namespace {

using test::CpuFixture;

constexpr uint32_t kPsn = 1u << 18;

// Intel processors with a brand string, `count` of them.
CpuFixture Processors(uint32_t count, uint32_t edx1 = 0) {
  CpuFixture f(count);
  for (uint8_t p = 0; p < count; ++p) {
    f.Vendor("GenuineIntel", 3, p).Leaf(1, {0x673, 0, 0, edx1}, p).Leaf(3, {0, 0, 0x8EF18AEE, 0xD043}, p);
    f.MaxExtended(0x80000004, p).BrandString("  Alpha " + std::to_string(p + 1), 0x80000002, 3, p);
  }
  return f;
}

void SetClock(CpuFixture& f, uint64_t cyclesPerSecond) {
  f.timers->tsc = {0, cyclesPerSecond};
  f.timers->counter = {0, 1000};
  f.timers->frequency = 1000;
}

TEST(InfoPagesTest, TreeOfTwoProcessors) {
  CpuFixture f = Processors(2);
  TcxCpu cpu(f.context);
  std::vector<InfoNode> roots = BuildInfoTree(cpu);
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_EQ(roots[0].caption, "Processor Count");
  EXPECT_EQ(roots[0].tag, 90);
  EXPECT_EQ(roots[1].caption, "Processors (2)");
  EXPECT_EQ(roots[1].tag, 100);
  EXPECT_EQ(roots[2].caption, "Topology");
  EXPECT_EQ(roots[2].tag, 91);
  ASSERT_EQ(roots[1].children.size(), 2u);
  for (uint8_t p = 0; p < 2; ++p) {
    SCOPED_TRACE(p);
    const InfoNode& node = roots[1].children[p];
    EXPECT_EQ(node.caption, "#" + std::to_string(p) + " Alpha " + std::to_string(p + 1));
    EXPECT_EQ(node.tag, p * 100 + 10);
    // Caption and tag of every node below, depth first.
    std::vector<std::pair<std::string, int>> seen;
    auto walk = [&](auto& self, const InfoNode& n) -> void {
      seen.emplace_back(n.caption, n.tag == 100 ? 100 : n.tag - p * 100);
      for (const InfoNode& c : n.children) self(self, c);
    };
    for (const InfoNode& c : node.children) walk(walk, c);
    const std::vector<std::pair<std::string, int>> expected = {
        {"CPUID", 100},       {"Standard", 20},      {"Extended", 21},  {"Transmeta", 22},
        {"Signature", 30},    {"Feature Sets", 100}, {"Standard", 41},  {"Standard (Ex)", 42},
        {"Extended", 43},     {"Power", 44},         {"Structured (EBX)", 45}, {"Structured (ECX)", 46},
        {"Structured (EDX)", 47}, {"Structured 1 (EAX)", 48}, {"Extended (Ex)", 49},
        {"Cache", 100},       {"Level 1", 100},
        {"Code", 50},         {"Data", 51},          {"Unified", 52},   {"Level 2", 53},
        {"Level 3", 54},      {"Trace", 55},         {"Errata", 70},    {"Vendor", 60},
        {"Topology", 80}};
    EXPECT_EQ(seen, expected);
  }
}

TEST(InfoPagesTest, PagesWithoutRows) {
  CpuFixture f = Processors(1);
  TcxCpu cpu(f.context);
  EXPECT_EQ(InfoPageRows(cpu, 100), (std::vector<InfoRow>{{"No Items", "Double-click to expand"}}));
  for (int tag : {0, 200, 1}) {
    SCOPED_TRACE(tag);
    auto rows = InfoPageRows(cpu, tag);
    ASSERT_TRUE(rows);
    EXPECT_TRUE(rows->empty());
  }
  for (int tag : {23, 40, 56, 11, 31, 61, 71, 81, 92}) EXPECT_FALSE(InfoPageRows(cpu, tag)) << tag;
}

TEST(InfoPagesTest, ProcessorPage) {
  struct Case {
    uint32_t edx1;
    uint64_t cycles;
    std::vector<InfoRow> rows;
  };
  const Case cases[] = {
      {0, 950000000, {{"Name", "Alpha 1"}, {"Speed", "950 Mhz"}}},
      {0, 2399000000, {{"Name", "Alpha 1"}, {"Speed", "2.4 Ghz"}}},
      {kPsn, 2399000000, {{"Name", "Alpha 1"}, {"Speed", "2.4 Ghz"}, {"Serial", "0000-0673-0000-D043-8EF1-8AEE"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cycles);
    CpuFixture f = Processors(1, c.edx1);
    SetClock(f, c.cycles);
    EXPECT_EQ(InfoPageRows(TcxCpu(f.context), 10), c.rows);
  }
}

TEST(InfoPagesTest, CountCpuidSignatureVendorAndErrataPages) {
  CpuFixture f = Processors(2);
  TcxCpu cpu(f.context);
  using Rows = std::vector<InfoRow>;
  EXPECT_EQ(InfoPageRows(cpu, 90), (Rows{{"Available processors", "2"}, {"Virtual processors", "2"}}));
  EXPECT_EQ(InfoPageRows(cpu, 120), (Rows{{"Available", "Yes"}, {"Maximum command", "$00000003"}}));
  EXPECT_EQ(InfoPageRows(cpu, 121), (Rows{{"Available", "Yes"}, {"Maximum command", "$80000004"}}));
  EXPECT_EQ(InfoPageRows(cpu, 122), (Rows{{"Available", "No"}, {"Maximum command", "$00000000"}}));
  EXPECT_EQ(InfoPageRows(cpu, 30),
            (Rows{{"Generic", "x86 Family 6 Model 7 Stepping 3"}, {"Type", "0"}, {"Family", "6"},
                  {"Model", "7"}, {"Stepping", "3"}, {"Brand", "0"}}));
  EXPECT_EQ(InfoPageRows(cpu, 160), (Rows{{"Name", "Intel Corporation"}, {"Signature", "GenuineIntel"},
                                          {"Feature set", "Intel"}, {"Cache detect", "Standard CPUID"}}));
  EXPECT_EQ(InfoPageRows(cpu, 70), (Rows{{"FDiv Error", "No"}, {"Duron cache", "No"}}));
}

TEST(InfoPagesTest, FeatureSetPages) {
  CpuFixture f = Processors(1, 0x1 | kPsn);  // FPU and PSN
  TcxCpu cpu(f.context);
  auto standard = InfoPageRows(cpu, 41);
  ASSERT_TRUE(standard);
  ASSERT_EQ(standard->size(), 2u + 30u);
  EXPECT_EQ((*standard)[0], (InfoRow{"Feature Set Available", "Yes"}));
  EXPECT_EQ((*standard)[1], (InfoRow{"Number of features", "30"}));
  EXPECT_EQ((*standard)[2], (InfoRow{"FPU", "Yes"}));
  EXPECT_EQ((*standard)[3], (InfoRow{"VME", "No"}));
  for (const InfoRow& row : *standard) EXPECT_NE(row.property, "RES");
  EXPECT_EQ(InfoPageRows(cpu, 44),
            (std::vector<InfoRow>{{"Feature Set Available", "No"}, {"Number of features", "0"}}));
  // The fixture's highest standard command is below 7.
  for (int tag : {45, 46, 47, 48})
    EXPECT_EQ(InfoPageRows(cpu, tag),
              (std::vector<InfoRow>{{"Feature Set Available", "No"}, {"Number of features", "0"}}))
        << tag;
  auto extendedEx = InfoPageRows(cpu, 49);
  ASSERT_TRUE(extendedEx);
  ASSERT_EQ(extendedEx->size(), 2u + 27u);
  EXPECT_EQ((*extendedEx)[1], (InfoRow{"Number of features", "27"}));
  EXPECT_EQ((*extendedEx)[2], (InfoRow{"LAHF", "No"}));
  EXPECT_EQ(extendedEx->back(), (InfoRow{"ADMSKEXTN", "No"}));
}

TEST(InfoPagesTest, MissingCachePage) {
  CpuFixture f = Processors(1);
  TcxCpu cpu(f.context);
  for (int tag = 50; tag <= 55; ++tag)
    EXPECT_EQ(InfoPageRows(cpu, tag), (std::vector<InfoRow>{{"Available", "No"}, {"Associativity", "None"},
                                                             {"Line Size", "0 bytes"}, {"Size", "0 bytes"}}))
        << tag;
}

TEST(InfoPagesTest, VendorValueNames) {
  EXPECT_EQ(FeatureSetVendorName(FeatureSetVendor::Common), "Common");
  EXPECT_EQ(FeatureSetVendorName(FeatureSetVendor::Cyrix), "Cyrix");
  EXPECT_EQ(FeatureSetVendorName(static_cast<FeatureSetVendor>(9)), "Unknown");
  EXPECT_EQ(CacheDetectMethodName(CacheDetectMethod::ExtendedCpuid), "Extended CPUID");
  EXPECT_EQ(CacheDetectMethodName(CacheDetectMethod::CombinedCpuid), "Combined CPUID");
  EXPECT_EQ(CacheDetectMethodName(static_cast<CacheDetectMethod>(3)), "Unknown");
}

}  // namespace
}  // namespace cx
