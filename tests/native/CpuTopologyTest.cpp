// Topology and cache instances: multi-processor dumps of real register sets (their
// making is in tests/data/topology/make-fixtures.py), this machine against the kernel,
// the collections' dump text, and the report as JSON read back by a strict parser.
#include "cpuinfo/cxCpuTopology.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <variant>

#include "cpuinfo/cxCpuLive.h"
#include "cpuinfo/uCpuDumpSource.h"
#include "cpuinfo/uCpuReport.h"
#include "cpuinfo/uCpuReportJson.h"
#include "CpuReportRun.h"
#include "JsonReader.h"

namespace cx {
namespace {

using test::Json;
using test::JsonArray;
using test::JsonReader;
using test::RunCpuReport;

const std::string kData = ZEMBRA_TEST_DATA;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

CpuContextRef DumpContext(const std::string& text) {
  std::vector<DumpLineError> errors;
  auto dump = std::make_shared<TCpuDump>(TCpuDump::Parse(text, errors));
  EXPECT_TRUE(errors.empty()) << errors.front().line << ": " << errors.front().message;
  return MakeDumpCpuContext(dump, 0);
}

std::string Instances(const CpuContextRef& c, uint32_t p, CacheKind kind) {
  auto i = CountCacheInstances(c, p, kind);
  return i ? std::to_string(i->count) + " x " + std::to_string(i->size / 1024) + "K" : "-";
}

TEST(CpuTopologyTest, MultiProcessorDumps) {
  using K = CacheKind;
  struct Processor {
    uint8_t index;
    ThreadPlace place;
    std::string l1d, l2, l3;
  };
  struct Case {
    const char* file;
    MachineTopology machine;
    std::vector<Processor> processors;
  };
  const auto P = CoreType::Performance, E = CoreType::Efficient, N = CoreType::None;
  const auto X = TopologySource::ExtendedLeaves, A = TopologySource::AmdExtended,
             L = TopologySource::Legacy;
  const Case cases[] = {
      {"intel-core-i9-14900k-32.txt",
       {1, 24, 2, true, 8, 16},
       {{0, {0, 0, 0, 0, P, X}, "8 x 48K", "8 x 2048K", "1 x 36864K"},
        {15, {15, 0, 7, 1, P, X}, "8 x 48K", "8 x 2048K", "1 x 36864K"},
        {16, {0x20, 0, 16, 0, E, X}, "16 x 32K", "4 x 4096K", "1 x 36864K"},
        {31, {0x3E, 0, 31, 0, E, X}, "16 x 32K", "4 x 4096K", "1 x 36864K"}}},
      {"amd-zen4-two-ccd-32.txt",
       {1, 16, 2, false, 0, 0},
       {{0, {0, 0, 0, 0, N, A}, "16 x 32K", "16 x 1024K", "2 x 32768K"},
        {17, {17, 0, 8, 1, N, A}, "16 x 32K", "16 x 1024K", "2 x 32768K"}}},
      {"intel-xeon-e7450-2p.txt",
       {2, 12, 1, false, 0, 0},
       {{0, {0, 0, 0, 0, N, L}, "12 x 32K", "6 x 3072K", "2 x 12288K"},
        {7, {9, 1, 1, 0, N, L}, "12 x 32K", "6 x 3072K", "2 x 12288K"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    CpuContextRef context = DumpContext(ReadAll(kData + "/topology/" + c.file));
    EXPECT_EQ(DecodeMachineTopology(context), c.machine);
    for (const Processor& p : c.processors) {
      SCOPED_TRACE(int{p.index});
      EXPECT_EQ(DecodeThreadPlace(context, p.index), p.place);
      EXPECT_EQ(Instances(context, p.index, K::Level1Data), p.l1d);
      EXPECT_EQ(Instances(context, p.index, K::Level2), p.l2);
      EXPECT_EQ(Instances(context, p.index, K::Level3), p.l3);
      EXPECT_EQ(Instances(context, p.index, K::Trace), "-");
    }
    // Counted for the whole machine at once: the same answer for every processor.
    for (K kind : {K::Level1Code, K::Level1Data, K::Level1Unified, K::Level2, K::Level3, K::Trace}) {
      SCOPED_TRACE(static_cast<int>(kind));
      const auto all = CountCacheInstancesOfAll(context, kind);
      ASSERT_EQ(all.size(), context->System().ProcessorCount());
      for (uint8_t p = 0; p < all.size(); ++p) {
        auto one = CountCacheInstances(context, p, kind);
        ASSERT_EQ(all[p].has_value(), one.has_value()) << int{p};
        if (one) {
          EXPECT_EQ(std::pair(all[p]->count, all[p]->size), std::pair(one->count, one->size)) << int{p};
        }
      }
    }
  }
}

TEST(CpuTopologyTest, PagesShowPlacesTypesAndInstances) {
  TcxCpu cpu(DumpContext(ReadAll(kData + "/topology/intel-core-i9-14900k-32.txt")));
  EXPECT_EQ(InfoPageRows(cpu, kTagMachineTopology),
            (std::vector<InfoRow>{{"Packages", "1"},
                                  {"Cores", "24"},
                                  {"Threads per core", "2"},
                                  {"Performance cores", "8"},
                                  {"Efficient cores", "16"},
                                  {"Per package: logical processors", "32"},
                                  {"Per package: cores", "up to 64"},
                                  {"Per package: threads per core", "up to 2"}}));
  EXPECT_EQ(InfoPageRows(cpu, ProcessorNodeTag(17, kSectionTopology)),
            (std::vector<InfoRow>{{"APIC id", "34"}, {"Package", "0"}, {"Core", "17"}, {"Thread", "0"},
                                  {"Core type", "Efficient"}}));
  auto level2 = InfoPageRows(cpu, ProcessorNodeTag(17, kSectionCacheLevel2));
  ASSERT_TRUE(level2);
  ASSERT_EQ(level2->size(), 5u);
  EXPECT_EQ((*level2)[3].property, "Size");
  EXPECT_EQ((*level2)[4], (InfoRow{"Instances", "4 x 4.0 Mb"}));
  // The report's facts, kept over many pages, give the same rows as each page alone.
  InfoPageFacts facts;
  for (uint8_t p : {0, 17, 0})
    for (InfoSection s : {kSectionCacheData, kSectionCacheLevel2, kSectionCacheLevel3, kSectionCacheTrace})
      EXPECT_EQ(InfoPageRows(cpu, ProcessorNodeTag(p, s), &facts), InfoPageRows(cpu, ProcessorNodeTag(p, s)));
  // A cache that is not there has no instances row; a processor without hybrid cores
  // no core type.
  EXPECT_EQ(InfoPageRows(cpu, ProcessorNodeTag(17, kSectionCacheTrace))->size(), 4u);
  TcxCpu xeon(DumpContext(ReadAll(kData + "/topology/intel-xeon-e7450-2p.txt")));
  EXPECT_EQ(InfoPageRows(xeon, kTagMachineTopology)->size(), 6u);
  EXPECT_EQ(InfoPageRows(xeon, ProcessorNodeTag(0, kSectionTopology))->size(), 4u);
}

// Family 15h: 0x8000001E EBX 15..8 counts the cores of a compute unit, each core one
// thread. A10-7850K (two compute units of two cores): the FX-8350's family 15h
// registers from a public dump collection with the A10's signature 00630F01, core count
// (0x80000008 ECX 7..0 = 3) and 0x8000001E fields (EBX 0x100 | compute unit).
TEST(CpuTopologyTest, FamilyFifteenCountsTheCoresOfAComputeUnit) {
  std::string dump;
  for (uint32_t core = 0; core < 4; ++core) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "CPU#%u\n"
                  "CPUID 00000000: 0000000D-68747541-444D4163-69746E65\n"
                  "CPUID 00000001: 00630F01-%08X-3E98320B-178BFBFF\n"
                  "CPUID 80000000: 8000001E-68747541-444D4163-69746E65\n"
                  "CPUID 80000001: 00630F01-10000000-01EBBFFF-2FD3FBFF\n"
                  "CPUID 80000008: 00003030-00000000-00004003-00000000\n"
                  "CPUID 8000001E: %08X-%08X-00000000-00000000\n",
                  core, (0x10 + core) << 24 | 0x00040800, 0x10 + core, 0x100 | core / 2);
    dump += text;
  }
  CpuContextRef context = DumpContext(dump);
  EXPECT_EQ(DecodeMachineTopology(context), (MachineTopology{1, 4, 1, false, 0, 0}));
  EXPECT_EQ(DecodeThreadPlace(context, 3), (ThreadPlace{0x13, 1, 3, 0, CoreType::None, TopologySource::AmdExtended}));
}

// Most published dumps hold the first processor only. Its registers still say what its
// package has; the counts over the one section present are marked as such.
TEST(CpuTopologyTest, OneSectionDumpsStateThePackageAndMarkTheirCounts) {
  struct Case {
    const char* origin;
    std::string text;
    std::vector<InfoRow> topology;
  };
  const char* counted = " (counted from the sections present)";
  auto c = [&](const char* n) { return std::string(n) + counted; };
  const Case cases[] = {
      {"Core i9-9900K, a public dump collection (skylake/intel-core-i9-9900k-cpu); leaf 0xB sub-leaf 0 only",
       "CPUID 00000000: 00000016-756E6547-6C65746E-49656E69\n"
       "CPUID 00000001: 000906EC-00100800-7FFAFBFF-BFEBFBFF\n"
       "CPUID 00000004: 1C004121-01C0003F-0000003F-00000000 [SL 00]\n"
       "CPUID 00000004: 1C03C163-03C0003F-00003FFF-00000006 [SL 01]\n"
       "CPUID 00000007: 00000000-029C6FBF-40000000-BC000000\n"
       "CPUID 0000000B: 00000001-00000002-00000100-00000000\n",
       {{"Packages", c("1")}, {"Cores", c("1")}, {"Threads per core", c("1")},
        {"Per package: logical processors", "up to 16"}, {"Per package: cores", "up to 8"},
        {"Per package: threads per core", "2"}}},
      {"the same with the core level of leaf 0xB (sub-leaf 1: 16 logical processors) as the manual lays it out",
       "CPUID 00000000: 00000016-756E6547-6C65746E-49656E69\n"
       "CPUID 00000001: 000906EC-00100800-7FFAFBFF-BFEBFBFF\n"
       "CPUID 00000004: 1C004121-01C0003F-0000003F-00000000 [SL 00]\n"
       "CPUID 0000000B: 00000001-00000002-00000100-00000000 [SL 00]\n"
       "CPUID 0000000B: 00000004-00000010-00000201-00000000 [SL 01]\n",
       {{"Packages", c("1")}, {"Cores", c("1")}, {"Threads per core", c("1")},
        {"Per package: logical processors", "16"}, {"Per package: cores", "8"},
        {"Per package: threads per core", "2"}}},
      {"Ryzen 9 5950X, a public dump collection (zen3/amd-ryzen-9-5950x-16-core-processor)",
       "CPUID 00000000: 00000010-68747541-444D4163-69746E65\n"
       "CPUID 00000001: 00A20F10-00200800-7ED8320B-178BFBFF\n"
       "CPUID 80000000: 80000023-68747541-444D4163-69746E65\n"
       "CPUID 80000001: 00A20F10-20000000-75C237FF-2FD3FBFF\n"
       "CPUID 80000008: 00003030-111EF657-0000501F-00010000\n"
       "CPUID 8000001E: 00000000-00000100-00000000-00000000\n",
       {{"Packages", c("1")}, {"Cores", c("1")}, {"Threads per core", c("1")},
        {"Per package: logical processors", "32"}, {"Per package: cores", "16"},
        {"Per package: threads per core", "2"}}},
      {"Phenom II X4 940, a public dump collection: family 10h, 0x80000008 ECX 7..0 = 3",
       "CPUID 00000000: 00000005-68747541-444D4163-69746E65\n"
       "CPUID 00000001: 00100F42-00040800-00802009-178BFBFF\n"
       "CPUID 80000000: 8000001B-68747541-444D4163-69746E65\n"
       "CPUID 80000008: 00003030-00000000-00002003-00000000\n",
       {{"Packages", c("1")}, {"Cores", c("1")}, {"Threads per core", c("1")},
        {"Per package: logical processors", "4"}, {"Per package: cores", "4"},
        {"Per package: threads per core", "1"}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.origin);
    TcxCpu cpu(DumpContext(k.text));
    const auto rows = InfoPageRows(cpu, kTagMachineTopology);
    EXPECT_EQ(rows, k.topology);
    // A count of the sections present and an addressable maximum are no counts of the
    // machine, so JSON gets their text; a figure the registers count is a number.
    for (const InfoRow& row : rows.value_or(std::vector<InfoRow>{})) {
      const bool plain = row.value.find_first_not_of("0123456789") == std::string::npos;
      EXPECT_EQ(row.kind, plain ? InfoValueKind::Count : InfoValueKind::Text) << row.property;
    }
  }
  // Cache instances over one section are marked too; a complete dump's are not.
  const std::string amd = cases[2].text + "CPUID 80000006: 48002200-68004200-02006140-02009140\n"
                                          "CPUID 8000001D: 0003C163-03C0003F-00007FFF-00000001 [SL 00]\n";
  TcxCpu one(DumpContext(amd));
  EXPECT_EQ(InfoPageRows(one, ProcessorNodeTag(0, kSectionCacheLevel3))->back(),
            (InfoRow{"Instances", c("1 x 32.0 Mb")}));
  TcxCpu whole(DumpContext(ReadAll(kData + "/topology/amd-zen4-two-ccd-32.txt")));
  EXPECT_EQ(InfoPageRows(whole, ProcessorNodeTag(0, kSectionCacheLevel3))->back(), (InfoRow{"Instances", "2 x 32.0 Mb"}));
}

// Amd hybrids: the Ryzen AI 9 HX 370 (a public dump collection, zen5/amd-ryzen-ai-9-hx-370)
// has 4 performance cores (APIC ids 0..7) and 8 efficient cores (16..31), two threads
// each; its other sections are built from the first with the ids and 0x80000026 EBX
// 31..28 (the core type) of each.
TEST(CpuTopologyTest, AmdHybridCoreTypesAreCounted) {
  std::string dump;
  unsigned p = 0;
  for (unsigned core = 0; core < 12; ++core) {
    const bool efficient = core >= 4;
    for (unsigned thread = 0; thread < 2; ++thread, ++p) {
      const unsigned apic = (efficient ? 16 + 2 * (core - 4) : 2 * core) + thread;
      char text[640];
      std::snprintf(text, sizeof text,
                    "CPU#%u\n"
                    "CPUID 00000000: 00000010-68747541-444D4163-69746E65\n"
                    "CPUID 00000001: 00B20F40-%08X-7ED8320B-178BFBFF\n"
                    "CPUID 00000007: 00000001-F1BF97AB-19405FCE-10000110\n"
                    "CPUID 80000000: 80000028-68747541-444D4163-69746E65\n"
                    "CPUID 80000001: 00B20F40-10000000-75C237FF-2FD3FBFF\n"
                    "CPUID 80000008: 00003030-791EF257-00005017-00010000\n"
                    "CPUID 8000001E: %08X-%08X-00000000-00000000\n"
                    "CPUID 80000026: 60000001-%08X-00000100-%08X\n",
                    p, apic << 24 | 0x00180800, apic, 0x100 | apic / 2, (efficient ? 1u : 0u) << 28 | 2, apic);
      dump += text;
    }
  }
  TcxCpu cpu(DumpContext(dump));
  EXPECT_EQ(DecodeMachineTopology(cpu.Context()), (MachineTopology{1, 12, 2, true, 4, 8}));
  const auto rows = InfoPageRows(cpu, kTagMachineTopology);
  ASSERT_TRUE(rows);
  ASSERT_GE(rows->size(), 5u);
  EXPECT_EQ((*rows)[3], (InfoRow{"Performance cores", "4"}));
  EXPECT_EQ((*rows)[4], (InfoRow{"Efficient cores", "8"}));
  EXPECT_EQ(InfoPageRows(cpu, ProcessorNodeTag(7, kSectionTopology))->back(), (InfoRow{"Core type", "Performance"}));
  EXPECT_EQ(InfoPageRows(cpu, ProcessorNodeTag(8, kSectionTopology)),
            (std::vector<InfoRow>{{"APIC id", "16"}, {"Package", "0"}, {"Core", "8"}, {"Thread", "0"},
                                  {"Core type", "Efficient"}}));
}

// Old multi-processor boards: both processors answer leaf 1 with APIC id 0 and no HTT.
TEST(CpuTopologyTest, ProcessorsWithTheSameIdCountOneEach) {
  const std::string section = "CPUID 00000000: 00000002-756E6547-6C65746E-49656E69\n"
                              "CPUID 00000001: 00000683-00000000-00000000-0383FBFF\n";
  CpuContextRef context = DumpContext("CPU#0\n" + section + "CPU#1\n" + section);
  EXPECT_EQ(DecodeMachineTopology(context), (MachineTopology{2, 2, 1, false, 0, 0}));
}

// The kernel's view of this machine: packages, cores (package and core id) and the most
// threads of one core, from sysfs.
struct KernelTopology {
  uint32_t packages = 0, cores = 0, threadsPerCore = 0;
};

std::optional<KernelTopology> ReadSysfsTopology() {
  namespace fs = std::filesystem;
  std::set<std::string> packages;
  std::map<std::pair<std::string, std::string>, uint32_t> cores;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/sys/devices/system/cpu", ec)) {
    std::string name = entry.path().filename().string();
    if (name.size() < 4 || name.rfind("cpu", 0) != 0 || !std::isdigit(static_cast<unsigned char>(name[3]))) continue;
    std::string package, core;
    std::ifstream(entry.path() / "topology/physical_package_id") >> package;
    std::ifstream(entry.path() / "topology/core_id") >> core;
    if (package.empty() || core.empty()) continue;
    packages.insert(package);
    ++cores[{package, core}];
  }
  if (cores.empty()) return std::nullopt;
  KernelTopology k{static_cast<uint32_t>(packages.size()), static_cast<uint32_t>(cores.size()), 0};
  for (const auto& [key, threads] : cores) k.threadsPerCore = std::max(k.threadsPerCore, threads);
  return k;
}

TEST(CpuTopologyTest, ThisMachineAgreesWithTheKernel) {
  auto kernel = ReadSysfsTopology();
  if (!kernel) GTEST_SKIP() << "no sysfs topology";
  auto context = MakeCpuContext(LiveRegisterSource(), LiveTimers(), LiveSystem());
  if (context->System().ProcessorCount() > 32) GTEST_SKIP() << "only 32 processors can be pinned";
  MachineTopology live = DecodeMachineTopology(context);
  EXPECT_EQ(live.packages, kernel->packages);
  EXPECT_EQ(live.cores, kernel->cores);
  EXPECT_EQ(live.threadsPerCore, kernel->threadsPerCore);
  // The capture of the build machine, taken with its kernel's figures beside it (lscpu:
  // 1 socket, 15 cores per socket, 1 thread per core).
  EXPECT_EQ(DecodeMachineTopology(DumpContext(ReadAll(kData + "/cpuid-this-machine.txt"))),
            (MachineTopology{1, 15, 1, false, 0, 0}));
}

// The per-logical-processor text of CPU-database collections: headings, notes and
// tables around the register lines, vendor notes in brackets after them.
TEST(CpuTopologyTest, CollectionDumpText) {
  const std::string affMask =
      "CPUID Dump\n"
      "Processor: some board, BIOS 1.2 (2019-05-04)\n"
      "\n"
      "CPU#000 AffMask: 0x0000000000000001\n"
      "CPUID 00000000: 0000000B-756E6547-6C65746E-49656E69 [GenuineIntel]\n"
      "CPUID 00000001: 000106D1-00080800-000CE3BD-BFEBFBFF\n"
      "CPUID 00000004: 1C004143-02C0003F-00000FFF-00000001 [SL 02] [L2 3 MB]\n"
      "  Cache:  L1 32K | L2 3M\n"
      "CPU#001 AffMask: 0x0000000000000002\n"
      "CPUID 00000000: 0000000B-756E6547-6C65746E-49656E69 [GenuineIntel]\n"
      "CPUID 00000001: 000106D1-01080800-000CE3BD-BFEBFBFF\n";
  const std::string logical =
      "Summary: 2 logical processors\n"
      "------[ Logical CPU #0 ]------\n"
      "CPUID 00000000: 0000000B-756E6547-6C65746E-49656E69 [GenuineIntel]\n"
      "CPUID 00000001: 000106D1-00080800-000CE3BD-BFEBFBFF\n"
      "CPUID 00000004: 1C004143-02C0003F-00000FFF-00000001 [SL 02]\n"
      "Signature: family 6 model 29 #1\n"
      "------[ Logical CPU #1 ]------\n"
      "CPUID 00000000: 0000000B-756E6547-6C65746E-49656E69\n"
      "CPUID 00000001: 000106D1-01080800-000CE3BD-BFEBFBFF [APIC 1]\n";
  for (const std::string& text : {affMask, logical}) {
    std::vector<DumpLineError> errors;
    TCpuDump dump = TCpuDump::Parse(text, errors);
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(dump.ProcessorCount(), 2u);
    EXPECT_EQ(dump.Read(1, 1, 0), (DumpRegisters{0x000106D1, 0x01080800, 0x000CE3BD, 0xBFEBFBFF}));
    EXPECT_EQ(dump.Read(0, 4, 2)[2], 0x00000FFFu);
    EXPECT_EQ(dump.Read(1, 4, 2), DumpRegisters{});
  }
  // Without register lines the file is still refused; the other spellings stay strict.
  std::vector<DumpLineError> errors;
  TCpuDump::Parse("------[ Logical CPU #0 ]------\nnothing here\n", errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].line, 0);
  errors.clear();
  TCpuDump::Parse("CPU#0\nCPUID 00000000: 0000000B-756E6547-6C65746E-49656E69 [GenuineIntel]\n", errors);
  EXPECT_EQ(errors.size(), 1u);
}

// A line that starts as a register line and does not parse is damage in the collections'
// text as in the other spellings: an error with its line number, not a note passed over.
TEST(CpuTopologyTest, DamagedCollectionLinesAreErrors) {
  const std::string head = "Board: X\nCPU#000 AffMask: 0x0000000000000001\n";  // line 3 is the damage
  const char* damaged[] = {
      "CPUID 00000001: 000106D1-00080800-000CE3BD-BFEB",               // a register cut short
      "CPUID 00000001: 000106D1-00080800-000CE3BD-BFEBFBFF0",          // nine digits
      "CPUID 000000001: 000106D1-00080800-000CE3BD-BFEBFBFF",          // a nine-digit leaf
      "CPUID 00000004: 1C004143-02C0003F-00000FFF-00000001 [SL 2",     // an open [SL tag
      "CPUID 00000004: 1C004143-02C0003F-00000FFF-00000001 [SL xy]",   // not a sub-leaf
      "  CPUID 00000001: 000106D1 00080800 000CE3BD BFEBFBFF",
  };
  for (const char* line : damaged) {
    SCOPED_TRACE(line);
    std::vector<DumpLineError> errors;
    TCpuDump::Parse(head + line + "\nCPUID 00000000: 0000000B-756E6547-6C65746E-49656E69\n", errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, 3);
    EXPECT_EQ(errors[0].message.rfind("unreadable line: CPUID", 0), 0u) << errors[0].message;
  }
  // Headings that only start with the word are not register lines.
  std::vector<DumpLineError> errors;
  TCpuDump::Parse(head + "CPUID Dump of board X\nCPUID data: see below\n"
                         "CPUID 00000000: 0000000B-756E6547-6C65746E-49656E69\n", errors);
  EXPECT_TRUE(errors.empty());
}

// Sections in every spelling: a head without register lines is no processor, the heads'
// numbers order the processors, and a number given twice is an error at its second head.
TEST(CpuTopologyTest, SectionsAreCheckedAndOrderedByTheirNumbers) {
  auto leaves = [](uint32_t id) {
    char line[80];
    std::snprintf(line, sizeof line, "CPUID 00000001: 000106D1-%08X-000CE3BD-BFEBFBFF\n", id << 24 | 0x00080800);
    return std::string(line);
  };
  auto raw = [](uint32_t id) {
    char line[96];
    std::snprintf(line, sizeof line, "   0x00000001 0x00: eax=0x000106d1 ebx=0x%08x ecx=0x000ce3bd edx=0xbfebfbff\n",
                  id << 24 | 0x00080800);
    return std::string(line);
  };
  struct Case {
    std::string text;
    std::vector<uint32_t> apicIds;  // of processors 0, 1, ... (empty: an error)
    int errorLine = 0;
  };
  const Case cases[] = {
      // a trailing summary of heads, and an empty section between two
      {"CPU#000 AffMask: 0x1\n" + leaves(0) + "CPU#001 AffMask: 0x2\nCPU#002 AffMask: 0x4\n" + leaves(2) +
           "Summary\nCPU#000 AffMask: 0x1\nCPU#001 AffMask: 0x2\n",
       {0, 2}},
      {"CPU#1\n" + leaves(1) + "CPU#0\n" + leaves(0) + "CPU#2\n", {0, 1}},
      {"CPU 1:\n" + raw(1) + "CPU 0:\n" + raw(0), {0, 1}},
      {"------[ Logical CPU #1 ]------\n" + leaves(1) + "------[ Logical CPU #0 ]------\n" + leaves(0), {0, 1}},
      {"CPU#0\n" + leaves(0) + "CPU#1\n" + leaves(1) + "CPU#0\n" + leaves(0), {}, 5},
      {"CPU#000 AffMask: 0x1\n" + leaves(0) + "CPU#000 AffMask: 0x1\n" + leaves(0), {}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<DumpLineError> errors;
    TCpuDump dump = TCpuDump::Parse(c.text, errors);
    if (c.apicIds.empty()) {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0].line, c.errorLine);
      EXPECT_NE(errors[0].message.find("second section"), std::string::npos) << errors[0].message;
      continue;
    }
    ASSERT_TRUE(errors.empty()) << errors[0].line << ": " << errors[0].message;
    ASSERT_EQ(dump.ProcessorCount(), c.apicIds.size());
    for (size_t p = 0; p < c.apicIds.size(); ++p) EXPECT_EQ(dump.Read(p, 1, 0)[1] >> 24, c.apicIds[p]) << p;
  }
  // The collections' 4-core x 2-thread part written twice over keeps two threads a core.
  std::string twice;
  for (uint32_t p = 0; p < 8; ++p) twice += "CPU#00" + std::to_string(p) + " AffMask: 0x1\n" + leaves(p);
  for (uint32_t p = 0; p < 8; ++p) twice += "CPU#00" + std::to_string(p) + " AffMask: 0x1\n";
  CpuContextRef context = DumpContext(twice);
  EXPECT_EQ(context->System().ProcessorCount(), 8u);
}

TEST(CpuTopologyTest, JsonReportParsesAndKeepsTypes) {
  std::string out, err;
  ASSERT_EQ(RunCpuReport({"--json", "--dump", kData + "/topology/intel-core-i9-14900k-32.txt"}, out, err), 0)
      << err;
  Json doc = JsonReader(out).Document();
  const auto& pages = std::get<JsonArray>(doc["pages"].v);
  // The same pages in the same order as the text form.
  std::string text;
  ASSERT_EQ(RunCpuReport({"--tsv", "--dump", kData + "/topology/intel-core-i9-14900k-32.txt"}, text, err), 0);
  std::size_t rows = 0;
  std::map<std::string, Json> byPathAndProperty;
  for (const Json& page : pages) {
    std::get<double>(page["tag"].v);
    const std::string& path = std::get<std::string>(page["path"].v);
    for (const Json& row : std::get<JsonArray>(page["rows"].v)) {
      ++rows;
      byPathAndProperty[path + " / " + std::get<std::string>(row["property"].v)] = row["value"];
    }
  }
  EXPECT_EQ(rows, static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
  const std::string p16 = "Processors (32) > #16 Intel(R) Core(TM) i9-14900K";
  EXPECT_EQ(std::get<double>(byPathAndProperty.at("Topology / Efficient cores").v), 16);
  EXPECT_EQ(std::get<double>(byPathAndProperty.at("Processor Count / Available processors").v), 32);
  EXPECT_EQ(std::get<std::string>(byPathAndProperty.at(p16 + " > Topology / Core type").v), "Efficient");
  EXPECT_EQ(std::get<bool>(byPathAndProperty.at(p16 + " > Cache > Level 2 / Available").v), true);
  EXPECT_EQ(std::get<bool>(byPathAndProperty.at(p16 + " > Cache > Trace / Available").v), false);
  EXPECT_EQ(std::get<std::string>(byPathAndProperty.at(p16 + " > Cache > Level 2 / Instances").v),
            "4 x 4.0 Mb");
  EXPECT_EQ(std::get<std::string>(byPathAndProperty.at(p16 + " > CPUID > Standard / Maximum command").v),
            "$00000020");

  // Quotes, backslashes and control characters stay inside their string; a count is a
  // number, a text of digits a string.
  CpuReport odd;
  odd.pages.push_back({5, "a \"b\" \\ c", {{5, "tab\there", "007"}, {5, "", "12", InfoValueKind::Count, 12}}});
  Json oddDoc = JsonReader(FormatReportJson(odd)).Document();
  const Json& page = std::get<JsonArray>(oddDoc["pages"].v).at(0);
  EXPECT_EQ(std::get<std::string>(page["path"].v), "a \"b\" \\ c");
  const auto& oddRows = std::get<JsonArray>(page["rows"].v);
  EXPECT_EQ(std::get<std::string>(oddRows.at(0)["property"].v), "tab?here");
  EXPECT_EQ(std::get<std::string>(oddRows.at(0)["value"].v), "007");
  EXPECT_EQ(std::get<double>(oddRows.at(1)["value"].v), 12);
  EXPECT_NO_THROW(JsonReader(FormatReportJson(CpuReport{})).Document());
}

}  // namespace
}  // namespace cx
