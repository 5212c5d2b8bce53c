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

std::string Instances(const CpuContextRef& c, uint8_t p, CacheKind kind) {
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
            (std::vector<InfoRow>{{"Packages", "1"}, {"Cores", "24"}, {"Threads per core", "2"},
                                  {"Performance cores", "8"}, {"Efficient cores", "16"}}));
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
  EXPECT_EQ(InfoPageRows(xeon, kTagMachineTopology)->size(), 3u);
  EXPECT_EQ(InfoPageRows(xeon, ProcessorNodeTag(0, kSectionTopology))->size(), 4u);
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
