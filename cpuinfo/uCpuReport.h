#pragma once
// The processor report of the cpureport tool: its command line, the report structure
// (the Processor Explorer pages in tree order, from the same page rows as the CPU
// information window) and its two printed forms.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cpuinfo/cxCpuSource.h"
#include "cpuinfo/uInfoPages.h"
#include "cpuinfo/uSpeedCounterRows.h"

class IPerfPlatform;

namespace cx {

struct CpuReportOptions {
  bool help = false;
  bool tsv = false;                // tag<TAB>property<TAB>value rows only
  bool json = false;               // one JSON document (uCpuReportJson.h)
  bool usage = false;              // a Usage row on every processor page
  std::string dumpFile;            // read the registers from a dump (UTF-8 path)
  std::optional<uint32_t> mhz;     // the raw clock speed to report instead of measuring
};

// Reads the arguments after the program name. False, with `error` set, for an unknown
// option, a missing or malformed value, or a combination that cannot work.
bool ParseCpuReportArgs(const std::vector<std::string>& args, CpuReportOptions& options,
                        std::string& error);

// The --help text.
std::string CpuReportHelp();

struct ReportRow {
  int tag = 0;
  std::string property;
  std::string value;
  InfoValueKind kind = InfoValueKind::Text;  // what the value is (InfoRow)
  uint64_t number = 0;
};

struct ReportPage {
  int tag = 0;
  std::string path;  // the captions from the tree root to the node, joined by " > "
  std::vector<ReportRow> rows;
};

struct CpuReport {
  std::vector<ReportPage> pages;
};

// The processor-count page, then for each processor its pages in tree order (folders,
// which have no page, left out). `usage`, when given, holds the load in per cent of each
// processor; its value ends that processor's page as a "Usage" row. `speed`, when given,
// adds its rows (SpeedCounterRows) to the processor-count page and each processor's page,
// after the page's own rows and before Usage.
CpuReport BuildCpuReport(const TcxCpu& cpu, const std::vector<uint32_t>* usage = nullptr,
                         const SpeedCounterFigures* speed = nullptr);

// The load in per cent of each of the first `processors` over `milliseconds`, from two
// collections of `load` (fewer when the meter knows fewer). Raises the meter's error when
// it cannot read the system's counters.
std::vector<uint32_t> MeasureProcessorUsage(ICpuLoad& load, uint32_t processors,
                                            uint32_t milliseconds);

// "== path ==" headings and "Property: Value" lines, a blank line between pages.
// Both forms print every path, property and value through PrintableText, so a control
// character in a processor's text can never add a column, a row or a heading.
std::string FormatReportText(const CpuReport& report);
// "tag<TAB>property<TAB>value" lines, nothing else.
std::string FormatReportTsv(const CpuReport& report);

// This machine's seams, which the tool reads when no dump is given; the program supplies
// the live ones (cxCpuLive.h). --mhz puts fixed timers in place of `timers`; --usage
// reads `load`, which it needs. `counters`, the performance data of this system, gives
// the speed rows of its processor counters (one measurement, kSpeedCounterSpanMs long,
// that costs nothing where the counters do not exist); never read for a dump.
struct CpuReportMachine {
  std::shared_ptr<ICpuRegisterSource> registers;
  std::shared_ptr<ICpuTimers> timers;
  std::shared_ptr<ICpuSystem> system;
  std::shared_ptr<ICpuLoad> load;
  IPerfPlatform* counters = nullptr;
};

// The whole tool: arguments after the program name in, exit code out (0 done, 1 the
// dump or the system could not be read, 2 a bad command line).
int RunCpuReport(const std::vector<std::string>& args, const CpuReportMachine& machine,
                 std::string& out, std::string& err);

// The arguments of this process after the program name, in UTF-8.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

}  // namespace cx
