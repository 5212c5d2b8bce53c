// The cpureport tool: its command line, its errors, and its decoding of the dumps captured
// on the build machine compared with what the kernel said of that processor.
#include "cpuinfo/uCpuReport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <tuple>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "cpuinfo/cxCpuLive.h"
#include "cpuinfo/uCpuDumpFile.h"
#include "CpuReportRun.h"
#include "sampling/uPerfLibLive.h"
#include "tests/native/PerfDataFixture.h"

namespace cx {
namespace {

const std::string kData = ZEMBRA_TEST_DATA;

using test::RunCpuReport;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(CpuReportToolTest, CommandLine) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    bool tsv = false, usage = false, help = false;
    std::string dump = {};
    std::optional<uint32_t> mhz = {};
  };
  const Case cases[] = {
      {{}, true, false, false, false, "", {}},
      {{"--tsv", "--dump", "a b.txt", "--mhz", "2400"}, true, true, false, false, "a b.txt", 2400},
      {{"--dump=x.txt", "--mhz=0"}, true, false, false, false, "x.txt", 0},
      {{"--usage", "--mhz", "4294967295"}, true, false, true, false, "", 4294967295u},
      {{"-h"}, true, false, false, true, "", {}},
      {{"--help", "--tsv"}, true, true, false, true, "", {}},
      {{"--mhz"}, false},
      {{"--mhz", "24x"}, false},
      {{"--mhz", "-1"}, false},
      {{"--mhz", "4294967296"}, false},
      {{"--dump"}, false},
      {{"--dump="}, false},
      {{"--tvs"}, false},
      {{"report.txt"}, false},
      {{"--usage", "--dump", "x.txt"}, false},
      {{"--tsv", "--json"}, false},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    CpuReportOptions options;
    std::string error;
    ASSERT_EQ(ParseCpuReportArgs(c.args, options, error), c.ok);
    EXPECT_EQ(error.empty(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(options.tsv, c.tsv);
    EXPECT_EQ(options.usage, c.usage);
    EXPECT_EQ(options.help, c.help);
    EXPECT_EQ(options.dumpFile, c.dump);
    EXPECT_EQ(options.mhz, c.mhz);
  }
}

TEST(CpuReportToolTest, ErrorsAreClearAndFail) {
  const std::string bad = ::testing::TempDir() + "/cpureport-bad-dump.txt";
  std::ofstream(bad) << "# a dump with a typo\nCPUID 00000000: 0000000D-756E6547-6C65746E-49656E69\n"
                        "CPUID 00000001: 000206A7-00100800-1FBAE3FF-BFEBFBF\n";
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string message;
  };
  const Case cases[] = {
      {{"--dump", kData + "/no-such-dump.txt"}, 1, "cannot read the dump file '" + kData + "/no-such-dump.txt': No such file or directory"},
      {{"--dump", bad}, 1, bad + ":3: unreadable line"},
      {{"--dump", ::testing::TempDir()}, 1, "is a folder, not a dump file"},
      {{"--dump", kData + "/no\x1B[2Jsuch.txt"}, 1, "no?[2Jsuch.txt"},
      {{"--frobnicate"}, 2, "unknown option '--frobnicate'"},
      {{"--\x1B]0;x\a"}, 2, "unknown option '--?]0;x?'"},
      {{"--mhz", "fast"}, 2, "--mhz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::string out, err;
    EXPECT_EQ(RunCpuReport(c.args, out, err), c.code);
    EXPECT_TRUE(out.empty());
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_EQ(err.find('\x1B'), std::string::npos);
  }
  std::string out, err;
  EXPECT_EQ(RunCpuReport({"--help"}, out, err), 0);
  EXPECT_NE(out.find("--dump FILE"), std::string::npos);
}

// Only regular files are read, and only up to the limit: a FIFO without a writer, a
// device that never ends and a file over 64 MB (sparse here, so it costs no disk) are
// named and refused at once, without waiting and without taking their size in memory.
TEST(CpuReportToolTest, OnlyRegularFilesOfBoundedSizeAreRead) {
  const std::string fifo = ::testing::TempDir() + "/cpureport-fifo";
  ::unlink(fifo.c_str());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string large = ::testing::TempDir() + "/cpureport-large.txt";
  {
    std::ofstream(large) << "CPUID 00000000: 00000001-68747541-444D4163-69746E65\n";
    ASSERT_EQ(::truncate(large.c_str(), static_cast<off_t>(kMaxDumpFileBytes + 1)), 0);
  }
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {fifo, "'" + fifo + "' is a pipe, not a dump file: only regular files are read"},
      {"/dev/zero", "'/dev/zero' is a character device, not a dump file"},
      {large, "'" + large + "' is 67108865 bytes long: a dump file may hold at most 64 MB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto run = std::async(std::launch::async, [&] {
      std::string out, err;
      const int code = RunCpuReport({"--dump", c.path}, out, err);
      return std::make_tuple(code, out, err);
    });
    if (run.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      // A reader that waits for a writer is let go by one, so that the test can end.
      const int writer = ::open(c.path.c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) ::close(writer);
      ADD_FAILURE() << "the report still waits on " << c.path;
    }
    const auto [code, out, err] = run.get();
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(out.empty());
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
  ::unlink(fifo.c_str());
  ::unlink(large.c_str());
}

// tag -> property -> value of a --tsv report.
using TsvRows = std::map<int, std::map<std::string, std::string>>;

TsvRows ParseTsv(const std::string& text) {
  TsvRows rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    size_t a = line.find('\t'), b = line.find('\t', a + 1);
    EXPECT_NE(b, std::string::npos) << line;
    if (b == std::string::npos) continue;
    rows[std::stoi(line.substr(0, a))][line.substr(a + 1, b - a - 1)] = line.substr(b + 1);
  }
  return rows;
}

// "key : value" lines of /proc/cpuinfo (the first processor's block).
std::map<std::string, std::string> ParseCpuinfo(const std::string& text) {
  std::map<std::string, std::string> facts;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) {
      if (!facts.empty()) break;
      continue;
    }
    if (line[0] == '#') continue;
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string key = line.substr(0, colon), value = line.substr(colon + 1);
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    facts.emplace(key, value);
  }
  return facts;
}

// Feature rows of the report and the kernel's names for the same bits (tests/data).
struct FlagName {
  int section;
  std::string mnemonic;
  std::string flag;
};
std::vector<FlagName> KernelFlagNames() {
  std::vector<FlagName> names;
  std::istringstream in(ReadAll(kData + "/kernel-flag-names.tsv"));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    FlagName f;
    fields >> f.section >> f.mnemonic >> f.flag;
    names.push_back(f);
  }
  return names;
}

void ExpectReportMatchesKernel(const TsvRows& rows, const std::map<std::string, std::string>& kernel,
                               int processors) {
  auto row = [&](int tag, const std::string& property) -> std::string {
    auto page = rows.find(tag);
    if (page == rows.end()) return "<no page " + std::to_string(tag) + ">";
    auto it = page->second.find(property);
    return it == page->second.end() ? "<no row " + property + ">" : it->second;
  };
  if (processors > 0) {
    EXPECT_EQ(row(90, "Available processors"), std::to_string(processors));
  }
  EXPECT_EQ(row(60, "Signature"), kernel.at("vendor_id"));
  EXPECT_EQ(row(30, "Family"), kernel.at("cpu family"));
  EXPECT_EQ(row(30, "Model"), kernel.at("model"));
  EXPECT_EQ(row(30, "Stepping"), kernel.at("stepping"));
  EXPECT_EQ(row(10, "Name"), kernel.at("model name"));

  std::set<std::string> flags;
  std::istringstream words(kernel.at("flags"));
  for (std::string w; words >> w;) flags.insert(w);
  const std::vector<FlagName> names = KernelFlagNames();
  ASSERT_FALSE(names.empty());
  for (const FlagName& f : names) {
    auto page = rows.find(f.section);
    ASSERT_NE(page, rows.end());
    auto it = page->second.find(f.mnemonic);
    if (it == page->second.end()) continue;  // not a row of this vendor's layout
    SCOPED_TRACE(f.mnemonic);
    EXPECT_EQ(it->second == "Yes", flags.count(f.flag) == 1) << f.flag;
  }
}

// Both captures of this machine's processor (cpuid -r, and the same registers as CPUID
// lines) decode to the same report, which agrees with /proc/cpuinfo at capture time.
TEST(CpuReportToolTest, CapturedDumpsAgreeWithTheKernel) {
  auto kernel = ParseCpuinfo(ReadAll(kData + "/cpuid-this-machine.cpuinfo"));
  ASSERT_TRUE(kernel.count("vendor_id"));
  std::istringstream in(ReadAll(kData + "/cpuid-this-machine.cpuinfo"));
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);  // "processors: N"
  int processors = std::stoi(second.substr(second.find(':') + 1));

  std::string reports[2];
  const char* files[2] = {"cpuid-this-machine.txt", "cpuid-this-machine-leaves.txt"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(files[i]);
    std::string err;
    ASSERT_EQ(RunCpuReport({"--tsv", "--mhz", "2596", "--dump", kData + "/" + files[i]}, reports[i], err), 0) << err;
    ExpectReportMatchesKernel(ParseTsv(reports[i]), kernel, processors);
  }
  EXPECT_EQ(reports[0], reports[1]);
}

// The default output: the count page, then each processor's pages in tree order, each
// under the path of its node.
TEST(CpuReportToolTest, TextPagesFollowTheTree) {
  std::string out, err;
  ASSERT_EQ(RunCpuReport({"--dump", kData + "/cpuid-this-machine-leaves.txt"}, out, err), 0) << err;
  std::vector<std::string> headings;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("== ", 0) == 0) headings.push_back(line);
  const std::string p0 = "== Processors (15) > #0 AMD EPYC";
  const std::vector<std::string> expected = {
      "== Processor Count ==", p0 + " ==", p0 + " > CPUID > Standard ==", p0 + " > CPUID > Extended ==",
      p0 + " > CPUID > Transmeta ==", p0 + " > Signature ==", p0 + " > Feature Sets > Standard ==",
      p0 + " > Feature Sets > Standard (Ex) ==", p0 + " > Feature Sets > Extended ==",
      p0 + " > Feature Sets > Power ==", p0 + " > Feature Sets > Structured (EBX) ==",
      p0 + " > Feature Sets > Structured (ECX) ==", p0 + " > Feature Sets > Structured (EDX) ==",
      p0 + " > Feature Sets > Structured 1 (EAX) ==", p0 + " > Feature Sets > Extended (Ex) ==",
      p0 + " > Cache > Level 1 > Code ==",
      p0 + " > Cache > Level 1 > Data ==", p0 + " > Cache > Level 1 > Unified ==",
      p0 + " > Cache > Level 2 ==", p0 + " > Cache > Level 3 ==", p0 + " > Cache > Trace ==",
      p0 + " > Errata ==", p0 + " > Vendor ==", p0 + " > Topology ==", "== Processors (15) > #1 AMD EPYC =="};
  ASSERT_EQ(headings.size(), 1u + 15u * 23u + 1u);
  EXPECT_EQ(std::vector<std::string>(headings.begin(), headings.begin() + 25), expected);
  EXPECT_EQ(headings.back(), "== Topology ==");
  EXPECT_NE(out.find("== Processor Count ==\nAvailable processors: 15\nVirtual processors: 15\n\n"),
            std::string::npos);
  EXPECT_NE(out.find(p0 + " ==\nName: AMD EPYC\nSpeed: 0 MHz\n\n"), std::string::npos)
      << "a dump without --mhz has no speed";
}

// A one-processor dump in CPUID lines whose brand string (commands 0x80000002..4) is
// `brand`, padded with zeros to 48 characters.
std::string WriteBrandDump(const std::string& brand, const std::string& name) {
  std::string padded = brand;
  padded.resize(48, '\0');
  std::string text = "CPUID 00000000: 00000001-68747541-444D4163-69746E65\n"
                     "CPUID 00000001: 00B00F21-00000800-00000000-00000000\n"
                     "CPUID 80000000: 80000004-68747541-444D4163-69746E65\n";
  char line[64];
  for (uint32_t command = 0; command < 3; ++command) {
    uint32_t r[4];
    for (int i = 0; i < 4; ++i) {
      r[i] = 0;
      for (int b = 3; b >= 0; --b) r[i] = (r[i] << 8) | static_cast<unsigned char>(padded[command * 16 + i * 4 + b]);
    }
    std::snprintf(line, sizeof line, "CPUID %08X: %08X-%08X-%08X-%08X\n", 0x80000002u + command, r[0], r[1],
                  r[2], r[3]);
    text += line;
  }
  const std::string path = ::testing::TempDir() + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// A brand string is whatever the processor (or a virtual machine) says: its control
// characters reach neither the columns and rows of --tsv, nor the headings of the text
// form, nor the terminal.
TEST(CpuReportToolTest, ControlCharactersInTheBrandStayInTheirField) {
  const std::string dump = WriteBrandDump("Evil\tCPU\n== Fake ==\r\n\x1B[2J\x1B]0;t\a", "cpureport-brand.txt");
  const std::string name = "Evil?CPU?== Fake ==???[2J?]0;t";  // the BEL at the end is trimmed
  std::string tsv, text, err;
  ASSERT_EQ(RunCpuReport({"--tsv", "--dump", dump}, tsv, err), 0) << err;
  ASSERT_EQ(RunCpuReport({"--dump", dump}, text, err), 0) << err;
  for (const std::string* out : {&tsv, &text})
    for (char c : *out) EXPECT_TRUE(c == '\t' || c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);

  std::istringstream rows(tsv);
  for (std::string row; std::getline(rows, row);)
    EXPECT_EQ(std::count(row.begin(), row.end(), '\t'), 2) << row;
  EXPECT_EQ(ParseTsv(tsv)[10]["Name"], name);

  std::istringstream lines(text);
  int headings = 0;
  for (std::string line; std::getline(lines, line);) headings += line.rfind("== ", 0) == 0;
  EXPECT_EQ(headings, 1 + 23 + 1);  // count, the processor's pages, the machine's topology
  EXPECT_NE(text.find("== Processors (1) > #0 " + name + " ==\nName: " + name + "\n"), std::string::npos)
      << text;
}

// Bidirectional controls in a brand could reorder what a terminal shows after them: each
// form of the report shows them as the control characters they are.
TEST(CpuReportToolTest, BidirectionalControlsInTheBrandAreShownAsControls) {
  const std::string dump = WriteBrandDump("Safe \xE2\x80\xAE" "exe.txt\xE2\x81\xA6 CPU\xE2\x81\xA9", "cpureport-bidi.txt");
  const std::string name = "Safe ?exe.txt? CPU?";
  for (const char* form : {"--tsv", "--json", "--mhz=0"}) {
    SCOPED_TRACE(form);
    std::string out, err;
    ASSERT_EQ(RunCpuReport({form, "--dump", dump}, out, err), 0) << err;
    EXPECT_EQ(out.find("\xE2\x80\xAE"), std::string::npos);
    EXPECT_EQ(out.find("\xE2\x81"), std::string::npos);
    EXPECT_NE(out.find(name), std::string::npos) << out.substr(0, 400);
  }
}

// The largest speed the command line takes is reported as it is, not wrapped round.
TEST(CpuReportToolTest, LargestSpeedDoesNotWrap) {
  const std::string dump = WriteBrandDump("Fast CPU", "cpureport-fast.txt");
  std::string out, err;
  ASSERT_EQ(RunCpuReport({"--tsv", "--mhz", "4294967295", "--dump", dump}, out, err), 0) << err;
  EXPECT_EQ(ParseTsv(out)[10]["Speed"], "4,294,967.3 Ghz");
}

#if defined(__linux__) && (defined(__x86_64__) || defined(__i386__))
// The live processor, read through the library, against the kernel's view of it now.
TEST(CpuReportToolTest, LiveProcessorAgreesWithTheKernel) {
  std::string cpuinfo = ReadAll("/proc/cpuinfo");
  if (cpuinfo.empty()) GTEST_SKIP() << "no /proc/cpuinfo";
  std::string out, err;
  ASSERT_EQ(RunCpuReport({"--tsv", "--mhz", "1000"}, out, err), 0) << err;
  ExpectReportMatchesKernel(ParseTsv(out), ParseCpuinfo(cpuinfo), 0);
}

TEST(CpuReportToolTest, UsageRowsEndEachProcessorPage) {
  std::string out, err;
  ASSERT_EQ(RunCpuReport({"--mhz", "1000", "--usage"}, out, err), 0) << err;
  std::istringstream in(out);
  std::string line, previous;
  int usageRows = 0;
  bool onProcessorPage = false;
  while (std::getline(in, line)) {
    if (line.rfind("== ", 0) == 0) onProcessorPage = line.find(" > #") != std::string::npos &&
                                                     line.find(" > ", line.find(" > #") + 3) == std::string::npos;
    if (line.rfind("Usage: ", 0) == 0) {
      EXPECT_TRUE(onProcessorPage) << previous;
      int value = std::stoi(line.substr(7));
      EXPECT_GE(value, 0);
      EXPECT_LE(value, 100);
      ++usageRows;
    }
    previous = line;
  }
  EXPECT_GE(usageRows, 1);
}
#endif

// A source that stopped (a frozen /proc/stat under Wine) reads as every processor fully
// busy; the report leaves its usage rows out instead of printing 99 for each.
TEST(CpuReportToolTest, StalledLoadSourceGivesNoUsage) {
  struct TClockOnly : fixture::FakePlatform {
    bool countersMove = false;
    std::int32_t QueryProcessorIdleTimes(std::int64_t* idle, std::int32_t capacity,
                                         std::int64_t& sampleTime) override {
      IdleTime += 1000 * 10000;  // a second passes between collections
      if (countersMove) {
        for (auto& i : Idle) i += 500 * 10000;
        Busy += static_cast<std::int64_t>(Idle.size()) * 500 * 10000;
      }
      return FakePlatform::QueryProcessorIdleTimes(idle, capacity, sampleTime);
    }
  };
  struct TRestore {
    ~TRestore() { SetLoadMeterPlatform(DefaultPerfPlatform()); }
  } restore;
  for (const bool moving : {false, true}) {
    SCOPED_TRACE(moving ? "counters move" : "counters stand still");
    TClockOnly p;
    p.IdleAvailable = true;
    p.BusyCounted = true;
    p.Idle = {0, 0};
    p.countersMove = moving;
    SetLoadMeterPlatform(p);
    ProcessLoadMeter().Lock()->InitLoadMeter();
    const std::vector<uint32_t> usage = MeasureProcessorUsage(*LiveLoad(), 2, 0);
    SetLoadMeterPlatform(DefaultPerfPlatform());
    if (moving)
      EXPECT_EQ(usage, (std::vector<uint32_t>{50, 50}));
    else
      EXPECT_TRUE(usage.empty());
  }
}

}  // namespace
}  // namespace cx
