// Building every page of every processor of a 16-processor dump: the tree, then each
// page's rows from the library. The dump's clock reads 0, so no measurement waits.
// Goal: under 1 ms per report. The same for the 32-processor hybrid dump of the topology
// tests (8 performance cores with two threads, 16 efficient cores).
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "cpuinfo/uCpuDumpSource.h"
#include "cpuinfo/uCpuReport.h"
#include "cpuinfo/uInfoPages.h"
#include "tests/native/ManyProcessorDump.h"
#include "tests/native/ServerDump.h"

namespace {

// The first processor of the build machine's capture, sixteen times.
std::string SixteenProcessorDump() {
  std::ifstream in(std::string(ZEMBRA_TEST_DATA) + "/cpuid-this-machine.txt");
  std::string line, section;
  bool inFirst = false;
  while (std::getline(in, line)) {
    if (line.rfind("CPU ", 0) == 0) {
      if (inFirst) break;
      inFirst = true;
      continue;
    }
    if (inFirst) section += line + "\n";
  }
  std::string dump;
  for (int p = 0; p < 16; ++p) dump += "CPU " + std::to_string(p) + ":\n" + section;
  return dump;
}

void BM_ReportOfSixteenProcessors(benchmark::State& state) {
  std::vector<DumpLineError> errors;
  auto dump = std::make_shared<TCpuDump>(TCpuDump::Parse(SixteenProcessorDump(), errors));
  if (!errors.empty() || dump->ProcessorCount() != 16) {
    state.SkipWithError("the 16-processor dump could not be built");
    return;
  }
  cx::TcxCpu cpu(cx::MakeDumpCpuContext(dump, 0));
  size_t rows = 0;
  for (auto _ : state) {
    cx::CpuReport report = cx::BuildCpuReport(cpu);
    rows = 0;
    for (const auto& page : report.pages) rows += page.rows.size();
    benchmark::DoNotOptimize(report);
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ReportOfSixteenProcessors)->Unit(benchmark::kMicrosecond);

void BM_ReportOfHybridThirtyTwoProcessors(benchmark::State& state) {
  std::ifstream in(std::string(ZEMBRA_TEST_DATA) + "/topology/intel-core-i9-14900k-32.txt");
  std::stringstream text;
  text << in.rdbuf();
  std::vector<DumpLineError> errors;
  auto dump = std::make_shared<TCpuDump>(TCpuDump::Parse(text.str(), errors));
  if (!errors.empty() || dump->ProcessorCount() != 32) {
    state.SkipWithError("the 32-processor dump could not be read");
    return;
  }
  cx::TcxCpu cpu(cx::MakeDumpCpuContext(dump, 0));
  size_t rows = 0;
  for (auto _ : state) {
    cx::CpuReport report = cx::BuildCpuReport(cpu);
    rows = 0;
    for (const auto& page : report.pages) rows += page.rows.size();
    benchmark::DoNotOptimize(report);
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ReportOfHybridThirtyTwoProcessors)->Unit(benchmark::kMicrosecond);

// The whole report of a four-socket server of 1,024 logical processors (4 x 128 cores x
// 2 threads), from the dump's text to the printed text: goal under 1 s natively without
// sanitizers. scripts/measure-cpureport.sh runs the program itself on the same dump and
// prints its time and peak memory (goal under 100 MB).
void BM_ReportOf1024Processors(benchmark::State& state) {
  const std::string text = fixture::ServerDump(4, 128);
  size_t bytes = 0;
  for (auto _ : state) {
    std::vector<DumpLineError> errors;
    auto dump = std::make_shared<TCpuDump>(TCpuDump::Parse(text, errors));
    if (!errors.empty() || dump->ProcessorCount() != 1024) {
      state.SkipWithError("the 1,024-processor dump could not be read");
      return;
    }
    cx::TcxCpu cpu(cx::MakeDumpCpuContext(dump, 0));
    const std::string out = cx::FormatReportText(cx::BuildCpuReport(cpu));
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["output_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ReportOf1024Processors)->Unit(benchmark::kMillisecond);

// The CPU information window's tree at 256 processors (the most a processor number
// names): what the window builds before it inserts a node. Goal: under 100 ms.
void BM_InfoTreeOf256Processors(benchmark::State& state) {
  std::vector<DumpLineError> errors;
  auto dump = std::make_shared<TCpuDump>(TCpuDump::Parse(fixture::ManyProcessorDump(256), errors));
  if (!errors.empty() || dump->ProcessorCount() != 256) {
    state.SkipWithError("the 256-processor dump could not be built");
    return;
  }
  cx::TcxCpu cpu(cx::MakeDumpCpuContext(dump, 0));
  size_t nodes = 0;
  for (auto _ : state) {
    std::vector<cx::InfoNode> tree = cx::BuildInfoTree(cpu);
    nodes = 0;
    std::vector<const cx::InfoNode*> open;
    for (const auto& root : tree) open.push_back(&root);
    while (!open.empty()) {
      const cx::InfoNode* node = open.back();
      open.pop_back();
      ++nodes;
      for (const auto& child : node->children) open.push_back(&child);
    }
    benchmark::DoNotOptimize(tree);
  }
  state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_InfoTreeOf256Processors)->Unit(benchmark::kMillisecond);

void BM_ParseSixteenProcessorDump(benchmark::State& state) {
  std::string text = SixteenProcessorDump();
  for (auto _ : state) {
    std::vector<DumpLineError> errors;
    benchmark::DoNotOptimize(TCpuDump::Parse(text, errors));
  }
}
BENCHMARK(BM_ParseSixteenProcessorDump)->Unit(benchmark::kMicrosecond);

}  // namespace
