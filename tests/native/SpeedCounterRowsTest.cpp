// The speed rows of the CPU information window and of cpureport, from "Processor
// Information" blocks at two instants (ProcessorInformationFixture.h), and the pages as
// they are where the system has no such counters.
#include "cpuinfo/uSpeedCounterRows.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cpuinfo/cxCpuLive.h"
#include "cpuinfo/uCpuDumpSource.h"
#include "cpuinfo/uCpuReport.h"
#include "cpuinfo/uCpuReportJson.h"
#include "cpuinfo/uReadableUnits.h"
#include "sampling/uProcessorCounters.h"
#include "tests/native/ManyProcessorDump.h"
#include "tests/native/ProcessorInformationFixture.h"

namespace cx {
namespace {

using fixture::info::At;
using fixture::info::BuildInfo;
using fixture::info::CounterPlatform;
using fixture::info::Instance;
using fixture::info::Standard;

// Two processors at `perf0` and `perf1` per cent and the total at `total` over the span
// between the two blocks served, at a nominal 2,400 MHz.
void ServeSpan(CounterPlatform& p, double perf0, double perf1, double total) {
  const std::int64_t span = 1000000;
  p.Serve(BuildInfo(Standard(), {At(u"0,0", 2400, span, 100, 0), At(u"0,1", 2400, span, 100, 0),
                                 At(u"_Total", 2400, span, 100, 0)}, 0));
  std::vector<Instance> later = {At(u"0,0", 2400, 2 * span, 0, 0), At(u"0,1", 2400, 2 * span, 0, 0),
                                 At(u"_Total", 2400, 2 * span, 0, 0)};
  const double perf[] = {perf0, perf1, total};
  for (std::size_t i = 0; i < later.size(); ++i)
    later[i].Values[2] = span * 100 + static_cast<std::int64_t>(span * perf[i]);
  p.Serve(BuildInfo(Standard(), later, 1));
}

struct Shown {
  std::string property, value;
  InfoValueKind kind;
  uint64_t number;
  bool operator==(const Shown&) const = default;
};
std::vector<Shown> AsShown(const std::vector<InfoRow>& rows) {
  std::vector<Shown> out;
  for (const InfoRow& r : rows) out.push_back({r.property, ReadableUnits(r.value), r.kind, r.number});
  return out;
}

TEST(SpeedCounterRows, NominalTimesPerformanceAndEachProcessorsShare) {
  struct Case {
    const char* what;
    double perf0, perf1, total;
    std::string current;
    uint64_t currentMhz;
    std::string first, second;
  };
  const Case cases[] = {
      {"boost", 190, 176, 183, "4,392 MHz", 4392, "190 %", "176 %"},
      {"throttle", 30, 40, 35, "840 MHz", 840, "30 %", "40 %"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CounterPlatform p;
    ServeSpan(p, c.perf0, c.perf1, c.total);
    TProcessorCounters counters(p);
    int waits = 0;
    const auto figures = MeasureSpeedCounters(counters, [&] { ++waits; });
    EXPECT_EQ(waits, 1);
    ASSERT_TRUE(figures.has_value());
    EXPECT_EQ(AsShown(SpeedCounterRows(kTagProcessorCount, *figures)),
              (std::vector<Shown>{{"Nominal speed", "2,400 MHz", InfoValueKind::Speed, 2400},
                                  {"Current speed", c.current, InfoValueKind::Speed, c.currentMhz}}));
    EXPECT_EQ(AsShown(SpeedCounterRows(ProcessorNodeTag(0, kSectionProcessor), *figures)),
              (std::vector<Shown>{{"Current performance", c.first, InfoValueKind::Percent,
                                   static_cast<uint64_t>(c.perf0)}}));
    EXPECT_EQ(AsShown(SpeedCounterRows(ProcessorNodeTag(1, kSectionProcessor), *figures)),
              (std::vector<Shown>{{"Current performance", c.second, InfoValueKind::Percent,
                                   static_cast<uint64_t>(c.perf1)}}));
    // A processor the counters do not list, and the other pages, take none.
    EXPECT_TRUE(SpeedCounterRows(ProcessorNodeTag(2, kSectionProcessor), *figures).empty());
    EXPECT_TRUE(SpeedCounterRows(ProcessorNodeTag(0, kSectionSignature), *figures).empty());
    EXPECT_TRUE(SpeedCounterRows(kTagMachineTopology, *figures).empty());
  }
}

// Without the counters nothing is measured and nothing waits; a second reading that
// cannot be measured gives no rows rather than old ones.
TEST(SpeedCounterRows, NoFiguresWithoutCountersOrFromADroppedReading) {
  struct Case {
    const char* what;
    void (*setUp)(CounterPlatform&);
    int waits;
  };
  const Case cases[] = {
      {"no object (Wine)", [](CounterPlatform& p) { p.InformationIndex = 0; }, 0},
      {"no counter names", [](CounterPlatform& p) { p.Named = false; }, 0},
      {"the base did not move",
       [](CounterPlatform& p) {
         for (int i = 0; i < 2; ++i)
           p.Serve(BuildInfo(Standard(), fixture::info::Machine(1000, 100, 0), static_cast<std::uint16_t>(i)));
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CounterPlatform p;
    c.setUp(p);
    TProcessorCounters counters(p);
    int waits = 0;
    EXPECT_FALSE(MeasureSpeedCounters(counters, [&] { ++waits; }).has_value());
    EXPECT_EQ(waits, c.waits);
  }
}

// On the report's pages: after each page's own rows and before Usage, in each form with
// the other rows' conventions (text in readable units, TSV as stored, JSON typed numbers).
TEST(SpeedCounterRows, ReportPagesInEachForm) {
  std::vector<DumpLineError> errors;
  auto dump = std::make_shared<TCpuDump>(TCpuDump::Parse(fixture::ManyProcessorDump(2), errors));
  ASSERT_TRUE(errors.empty());
  TcxCpu cpu(MakeDumpCpuContext(dump, 2400));
  CounterPlatform p;
  ServeSpan(p, 190, 176, 183);
  TProcessorCounters counters(p);
  const auto figures = MeasureSpeedCounters(counters, [] {});
  ASSERT_TRUE(figures.has_value());
  const std::vector<uint32_t> usage = {12, 34};
  const CpuReport plain = BuildCpuReport(cpu, &usage);
  const CpuReport report = BuildCpuReport(cpu, &usage, &*figures);
  ASSERT_EQ(report.pages.size(), plain.pages.size());
  for (std::size_t i = 0; i < report.pages.size(); ++i) {
    const std::vector<ReportRow>& rows = report.pages[i].rows;
    const std::vector<ReportRow>& before = plain.pages[i].rows;
    const int tag = report.pages[i].tag;
    const std::size_t added = tag == kTagProcessorCount ? 2 : TakesSpeedCounterRows(tag) ? 1 : 0;
    ASSERT_EQ(rows.size(), before.size() + added) << tag;
    for (std::size_t r = 0, b = 0; r < rows.size(); ++r) {
      const bool isAdded = tag == kTagProcessorCount ? r >= before.size() : added && r == before.size() - 1;
      if (isAdded) continue;
      EXPECT_EQ(rows[r].property, before[b].property) << tag;
      EXPECT_EQ(rows[r].value, before[b++].value) << tag;
    }
  }
  const std::string text = FormatReportText(report);
  for (const char* line : {"Nominal speed: 2,400 MHz\nCurrent speed: 4,392 MHz\n",
                           "Current performance: 190 %\nUsage: 12\n", "Current performance: 176 %\nUsage: 34\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  const std::string tsv = FormatReportTsv(report);
  EXPECT_NE(tsv.find("90\tCurrent speed\t4,392 Mhz\n"), std::string::npos);
  EXPECT_NE(tsv.find("110\tCurrent performance\t176 %\n"), std::string::npos);
  const std::string json = FormatReportJson(report);
  for (const char* row : {R"({"property": "Nominal speed", "value": 2400})",
                          R"({"property": "Current speed", "value": 4392})",
                          R"({"property": "Current performance", "value": 190})"})
    EXPECT_NE(json.find(row), std::string::npos) << row;
}

#if defined(__linux__) && (defined(__x86_64__) || defined(__i386__))
// The tool over this machine's processor: with the counters it adds their rows; without
// them (Wine's case) its output is byte for byte what it prints with no counters at all;
// a dump is another machine, whose pages never take this one's counters.
TEST(SpeedCounterRows, ToolAddsTheRowsOnlyWhereTheCountersExist) {
  auto run = [](IPerfPlatform* counters, const std::vector<std::string>& args) {
    const CpuReportMachine machine{LiveRegisterSource(), LiveTimers(), LiveSystem(), LiveLoad(), counters};
    std::string out, err;
    EXPECT_EQ(RunCpuReport(args, machine, out, err), 0) << err;
    return out;
  };
  const std::vector<std::string> args = {"--mhz", "1000"};
  const std::string without = run(nullptr, args);
  CounterPlatform absent;
  absent.InformationIndex = 0;
  EXPECT_EQ(run(&absent, args), without);
  EXPECT_EQ(without.find("Current speed"), std::string::npos);

  CounterPlatform present;
  ServeSpan(present, 190, 176, 183);
  const std::string with = run(&present, args);
  EXPECT_NE(with.find("Nominal speed: 2,400 MHz\nCurrent speed: 4,392 MHz\n"), std::string::npos) << with;
  EXPECT_NE(with.find("Current performance: 190 %\n"), std::string::npos);

  const std::string dump = ::testing::TempDir() + "/speed-rows-dump.txt";
  {
    std::ofstream(dump, std::ios::binary) << fixture::ManyProcessorDump(2);
  }
  CounterPlatform unread;
  ServeSpan(unread, 190, 176, 183);
  EXPECT_EQ(run(&unread, {"--dump", dump, "--mhz", "1000"}).find("Current"), std::string::npos);
  EXPECT_EQ(unread.InformationQueries, 0);
}
#endif

}  // namespace
}  // namespace cx
