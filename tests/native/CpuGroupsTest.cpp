// The CPU library on machines with more than 64 logical processors: pinning through a
// thread's group affinity, and a dump of 192 processors through the tree and the report.
#include <gtest/gtest.h>

#include <set>

#include "ManyProcessorDump.h"
#include "ServerDump.h"
#include "cpuinfo/cxCpuRegisterMap.h"
#include "cpuinfo/cxCpuReports.h"
#include "cpuinfo/cxCpuTopology.h"
#include "cpuinfo/cxCpuid.h"
#include "cpuinfo/uCpuDumpSource.h"
#include "cpuinfo/uCpuReport.h"
#include "cpuinfo/uInfoPages.h"

namespace cx {
namespace {

// A system of processor groups whose only pin is the thread's group affinity; it knows
// which processor the thread runs on, as the live processor does.
class FakeGroupSystem final : public ICpuSystem {
 public:
  explicit FakeGroupSystem(std::vector<uint32_t> groups) : groups_(std::move(groups)) {}
  struct Pin {
    uint16_t group;
    uint64_t mask;
    friend bool operator==(const Pin&, const Pin&) = default;
  };
  std::vector<Pin> pins;     // every pin, in order
  std::vector<Pin> current;  // the pins in force, innermost last
  int restores = 0;

  uint32_t ProcessorCount() override {
    uint32_t n = 0;
    for (uint32_t g : groups_) n += g;
    return n;
  }
  uint32_t GetProcessAffinityMask() override { return 0xFFFFFFFF; }
  bool CanSetProcessAffinity() override { return false; }
  void SetProcessAffinityMask(uint32_t) override { ADD_FAILURE() << "the process mask was set"; }
  void RestoreProcessAffinityMask(uint32_t) override {}
  void GiveUpTimeSlice() override {}
  std::vector<uint32_t> ProcessorGroupSizes() override { return groups_; }
  bool SetThreadGroupAffinity(uint16_t group, uint64_t mask) override {
    pins.push_back({group, mask});
    current.push_back({group, mask});
    return true;
  }
  void RestoreThreadGroupAffinity() override {
    ++restores;
    current.pop_back();
  }
  // Where the thread runs: the lowest processor of the pin in force; 0 unpinned.
  uint32_t RunningOn() const {
    if (current.empty()) return 0;
    uint32_t first = 0;
    for (uint16_t g = 0; g < current.back().group; ++g) first += groups_[g];
    return first + static_cast<uint32_t>(__builtin_ctzll(current.back().mask));
  }

 private:
  std::vector<uint32_t> groups_;
};

// The live processor's way: the registers are those of the processor the thread runs
// on, whatever processor the caller names. Each answers leaf 1 and leaf 0x0B with its
// own APIC id: one thread a core (no thread bits), 320 cores in 9 id bits.
class RunningProcessorRegisters final : public ICpuRegisterSource {
 public:
  explicit RunningProcessorRegisters(const FakeGroupSystem& system) : system_(system) {}
  CpuidRegisters Execute(uint32_t, uint32_t command, uint32_t subLeaf, int32_t repeats) override {
    if (repeats < 1) return {};
    const uint32_t p = system_.RunningOn();
    switch (command) {
      case 0: return {0x0B, 0x756E6547, 0x6C65746E, 0x49656E69};
      case 1: return {0x000906A3, (p & 0xFF) << 24, 0, 0x10000000};
      case 0x0B: return {subLeaf == 0 ? 0u : 9u, subLeaf == 0 ? 1u : 320u, subLeaf == 0 ? 0x100u : 0x201u, p};
      default: return {};
    }
  }

 private:
  const FakeGroupSystem& system_;
};

TEST(CpuGroups, EveryProcessorIsReadOnItselfThroughItsGroup) {
  for (const std::vector<uint32_t>& groups : {std::vector<uint32_t>{64, 64, 64}, std::vector<uint32_t>{64, 32, 32},
                                              std::vector<uint32_t>{64, 64, 64, 64, 64}}) {
    SCOPED_TRACE(testing::Message() << groups.size() << " groups of " << groups[1]);
    auto system = std::make_shared<FakeGroupSystem>(groups);
    auto context = MakeCpuContext(std::make_shared<RunningProcessorRegisters>(*system),
                                  std::make_shared<TFixedCpuTimers>(), system);
    const uint32_t count = system->ProcessorCount();
    // Each processor answers with its own id only when the pin reached it.
    EXPECT_EQ(TProcessorCount(context).Virtual()->Value(), count);
    for (uint32_t p : {0u, 31u, 32u, 63u, 64u, 100u, 255u, 256u, count - 1}) {
      if (p >= count) continue;
      SCOPED_TRACE(p);
      EXPECT_EQ(ReadCpuid(context, p, 0x0B).EDX, p);
      EXPECT_EQ(DecodeThreadPlace(context, p).apicId, p);
    }
    EXPECT_TRUE(system->current.empty());  // every pin undone
    EXPECT_EQ(system->restores, static_cast<int>(system->pins.size()));
  }
}

TEST(CpuGroups, GroupAndMaskOfAPin) {
  struct Case {
    uint32_t processor;
    FakeGroupSystem::Pin pin;
  };
  const Case cases[] = {
      {0, {0, 1}}, {63, {0, uint64_t{1} << 63}}, {64, {1, 1}}, {95, {1, uint64_t{1} << 31}}, {96, {2, 1}},
      {127, {2, uint64_t{1} << 31}},
      {200, {0, 1}},  // past the last processor: processor 0, as on one group
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.processor);
    auto system = std::make_shared<FakeGroupSystem>(std::vector<uint32_t>{64, 32, 32});
    auto context = MakeCpuContext(std::make_shared<TCpuRegisterMap>(), std::make_shared<TFixedCpuTimers>(), system);
    { TCpuAffinity pin(*context, c.processor); }
    ASSERT_EQ(system->pins.size(), 1u);
    EXPECT_EQ(system->pins[0], c.pin);
    EXPECT_EQ(system->restores, 1);
  }
  // A group of more than 64 cannot be named: nothing is pinned.
  uint16_t group = 0;
  uint32_t number = 0;
  EXPECT_FALSE(ProcessorGroupPlace({65}, 3, group, number));
}

TEST(CpuGroups, OneGroupOfUpTo32KeepsTheProcessMask) {
  // A system that offers group pins but has one group: processors below 32 are pinned
  // through the process mask as before, those past 31 through the group.
  class OneGroup final : public ICpuSystem {
   public:
    std::vector<uint32_t> masks;
    std::vector<uint64_t> groupMasks;
    uint32_t ProcessorCount() override { return 48; }
    uint32_t GetProcessAffinityMask() override { return 0xFFFFFFFF; }
    bool CanSetProcessAffinity() override { return true; }
    void SetProcessAffinityMask(uint32_t m) override { masks.push_back(m); }
    void RestoreProcessAffinityMask(uint32_t m) override { masks.push_back(m); }
    void GiveUpTimeSlice() override {}
    std::vector<uint32_t> ProcessorGroupSizes() override { return {48}; }
    bool SetThreadGroupAffinity(uint16_t, uint64_t mask) override {
      groupMasks.push_back(mask);
      return true;
    }
  };
  auto system = std::make_shared<OneGroup>();
  auto context = MakeCpuContext(std::make_shared<TCpuRegisterMap>(), std::make_shared<TFixedCpuTimers>(), system);
  { TCpuAffinity pin(*context, 5); }
  { TCpuAffinity pin(*context, 40); }
  EXPECT_EQ(system->masks, (std::vector<uint32_t>{1u << 5, 0xFFFFFFFF}));
  EXPECT_EQ(system->groupMasks, (std::vector<uint64_t>{uint64_t{1} << 40}));
}

TEST(CpuGroups, ADumpOf192ProcessorsListsThemAll) {
  std::vector<DumpLineError> errors;
  auto dump = std::make_shared<TCpuDump>(TCpuDump::Parse(fixture::ManyProcessorDump(192), errors));
  ASSERT_TRUE(errors.empty());
  ASSERT_EQ(dump->ProcessorCount(), 192u);
  TcxCpu cpu(MakeDumpCpuContext(dump, 0));
  EXPECT_EQ(cpu.ProcessorCount()->Available()->Value(), 192u);
  EXPECT_EQ(cpu.ProcessorCount()->Virtual()->Value(), 192u);
  const std::vector<InfoNode> tree = BuildInfoTree(cpu);
  ASSERT_GE(tree.size(), 2u);
  ASSERT_EQ(tree[1].children.size(), 192u);
  EXPECT_NE(tree[1].caption.find("192"), std::string::npos);
  // The report has each processor's pages, the last processor's too.
  const CpuReport report = BuildCpuReport(cpu);
  std::set<int> processors;
  for (const ReportPage& page : report.pages)
    if (page.tag >= 100 && page.tag % 100 == kSectionTopology) processors.insert(page.tag / 100);
  EXPECT_EQ(processors.size(), 191u);  // 1..191 by tag; processor 0's tags are below 100
  auto last = InfoPageRows(cpu, ProcessorNodeTag(191, kSectionTopology));
  ASSERT_TRUE(last.has_value());
  ASSERT_FALSE(last->empty());
  EXPECT_EQ(last->front().value, "191");  // its APIC id
}

// Past 256: one package of 160 cores with two threads (x2APIC ids 0..319), every
// processor counted, paged and placed.
TEST(CpuGroups, ADumpOf320ProcessorsIsCountedPagedAndPlacedWhole) {
  std::vector<DumpLineError> errors;
  auto dump = std::make_shared<TCpuDump>(TCpuDump::Parse(fixture::ServerDump(1, 160), errors));
  ASSERT_TRUE(errors.empty()) << errors.front().line << ": " << errors.front().message;
  ASSERT_EQ(dump->ProcessorCount(), 320u);
  TcxCpu cpu(MakeDumpCpuContext(dump, 0));
  EXPECT_EQ(cpu.ProcessorCount()->Available()->Value(), 320u);
  EXPECT_EQ(cpu.ProcessorCount()->Virtual()->Value(), 320u);
  const MachineTopology machine = DecodeMachineTopology(cpu.Context());
  EXPECT_EQ(machine.packages, 1u);
  EXPECT_EQ(machine.cores, 160u);
  EXPECT_EQ(machine.threadsPerCore, 2u);
  // 0x80000008 ECX 7..0 stops at 256 threads; leaf 0xB's core level counts them all.
  EXPECT_EQ(DecodePackageFigures(cpu.Context(), 0), (PackageFigures{{320, false}, {160, false}, {2, false}}));

  const CpuReport report = BuildCpuReport(cpu);
  std::set<int> pagedProcessors;
  for (const ReportPage& page : report.pages)
    if (page.tag % 100 == kSectionTopology) pagedProcessors.insert(page.tag / 100);
  EXPECT_EQ(pagedProcessors.size(), 320u);
  EXPECT_EQ(*pagedProcessors.rbegin(), 319);
  const struct {
    uint32_t processor;
    std::vector<std::string> place;  // APIC id, package, core, thread
  } places[] = {{0, {"0", "0", "0", "0"}}, {257, {"257", "0", "128", "1"}}, {319, {"319", "0", "159", "1"}}};
  for (const auto& c : places) {
    SCOPED_TRACE(c.processor);
    auto rows = InfoPageRows(cpu, ProcessorNodeTag(c.processor, kSectionTopology));
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ((*rows)[i].value, c.place[i]);
  }
  // Nothing says the report was cut: it was not.
  const std::vector<InfoRow> count = InfoPageRows(cpu, kTagProcessorCount).value_or(std::vector<InfoRow>{});
  EXPECT_EQ(count.size(), 2u);
}

// A source that claims more processors than the library reads is cut, and says so.
TEST(CpuGroups, ASourceBeyondTheLimitIsCutAndSaysSo) {
  std::vector<DumpLineError> errors;
  auto dump = std::make_shared<TCpuDump>(TCpuDump::Parse(fixture::ServerDump(1, 4), errors));
  ASSERT_TRUE(errors.empty());
  TcxCpu cpu(MakeCpuContext(std::make_shared<TDumpRegisterSource>(dump), std::make_shared<TFixedClockTimers>(0),
                            std::make_shared<TDumpSystem>(kMaxProcessors + 904)));
  EXPECT_EQ(BuildInfoTree(cpu)[1].children.size(), kMaxProcessors);
  auto rows = InfoPageRows(cpu, kTagProcessorCount);
  ASSERT_TRUE(rows.has_value());
  ASSERT_EQ(rows->size(), 3u);
  EXPECT_EQ((*rows)[0].value, "5000");
  EXPECT_EQ((*rows)[2].property, "Processors shown");
  EXPECT_EQ((*rows)[2].value, "4096 of 5000: the report is cut");
}

}  // namespace
}  // namespace cx
