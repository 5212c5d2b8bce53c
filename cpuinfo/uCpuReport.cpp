#include "cpuinfo/uCpuReport.h"

#include <chrono>
#include <new>
#include <stdexcept>
#include <thread>

#include "cpuinfo/uCpuDumpFile.h"
#include "cpuinfo/uCpuDumpSource.h"
#include "cpuinfo/uCpuReportJson.h"
#include "cpuinfo/uReadableUnits.h"
#include "sampling/uProcessorCounters.h"

namespace cx {
namespace {

constexpr uint32_t kUsageMilliseconds = 1000;

// The value of an option given as "--name VALUE" or "--name=VALUE".
bool TakeValue(const std::vector<std::string>& args, size_t& i, const std::string& name,
               std::optional<std::string>& value, std::string& error) {
  const std::string& arg = args[i];
  if (arg == name) {
    if (i + 1 >= args.size()) {
      error = "option " + name + " needs a value";
      return true;
    }
    value = args[++i];
    return true;
  }
  if (arg.rfind(name + "=", 0) == 0) {
    value = arg.substr(name.size() + 1);
    return true;
  }
  return false;
}

std::optional<uint32_t> ParseMegahertz(const std::string& text) {
  if (text.empty() || text.size() > 10) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<uint32_t>(value);
}

void AddPages(const TcxCpu& cpu, const InfoNode& node, const std::string& parentPath,
              InfoPageFacts& facts, CpuReport& report) {
  std::string path = parentPath.empty() ? node.caption : parentPath + " > " + node.caption;
  if (node.tag != kTagFolder) {
    ReportPage page;
    page.tag = node.tag;
    page.path = path;
    if (auto rows = InfoPageRows(cpu, node.tag, &facts)) {
      page.rows.reserve(rows->size() + 1);  // room for a Usage row
      for (InfoRow& row : *rows)
        page.rows.push_back({node.tag, std::move(row.property), std::move(row.value), row.kind, row.number});
    }
    report.pages.push_back(std::move(page));
  }
  for (const InfoNode& child : node.children) AddPages(cpu, child, path, facts, report);
}

// Why the dump file was not read, after "cpureport: ".
std::string DumpFileMessage(const std::string& name, const DumpFileResult& r) {
  const std::string kind = "'" + name + "' is ";
  const std::string onlyFiles = ", not a dump file: only regular files are read";
  switch (r.fault) {
    case DumpFileFault::None: return {};
    case DumpFileFault::Folder: return kind + "a folder, not a dump file";
    case DumpFileFault::Pipe: return kind + "a pipe" + onlyFiles;
    case DumpFileFault::CharacterDevice: return kind + "a character device" + onlyFiles;
    case DumpFileFault::BlockDevice: return kind + "a block device" + onlyFiles;
    case DumpFileFault::Socket: return kind + "a socket" + onlyFiles;
    case DumpFileFault::NotRegular: return kind + "not a regular file" + onlyFiles;
    case DumpFileFault::TooLarge:
      return kind + std::to_string(r.size) + " bytes long: a dump file may hold at most " +
             std::to_string(kMaxDumpFileBytes >> 20) + " MB";
    case DumpFileFault::CannotRead:
      return "cannot read the dump file '" + name + "': " + PrintableText(r.systemMessage);
    case DumpFileFault::Incomplete:
      return "cannot read the dump file '" + name + "': it ended after " + std::to_string(r.read) + " of its " +
             std::to_string(r.size) + " bytes";
    case DumpFileFault::OutOfMemory:
      return "cannot read the dump file '" + name + "': not enough memory for its " + std::to_string(r.size) +
             " bytes";
  }
  return {};
}

}  // namespace

bool ParseCpuReportArgs(const std::vector<std::string>& args, CpuReportOptions& options,
                        std::string& error) {
  options = {};
  error.clear();
  for (size_t i = 0; i < args.size() && error.empty(); ++i) {
    const std::string& arg = args[i];
    std::optional<std::string> value;
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--tsv") {
      options.tsv = true;
    } else if (arg == "--json") {
      options.json = true;
    } else if (arg == "--usage") {
      options.usage = true;
    } else if (TakeValue(args, i, "--dump", value, error)) {
      if (value && value->empty()) error = "option --dump needs a file name";
      if (value) options.dumpFile = *value;
    } else if (TakeValue(args, i, "--mhz", value, error)) {
      if (!value) continue;
      options.mhz = ParseMegahertz(*value);
      if (!options.mhz) error = "option --mhz needs a whole number of MHz, not '" + *value + "'";
    } else if (!arg.empty() && arg[0] == '-') {
      error = "unknown option '" + arg + "'";
    } else {
      error = "unexpected argument '" + arg + "'";
    }
  }
  if (error.empty() && options.tsv && options.json)
    error = "--tsv and --json are two forms of the report: choose one";
  if (error.empty() && options.usage && !options.dumpFile.empty())
    error = "--usage measures the processors of this machine and cannot go with --dump";
  return error.empty();
}

std::string CpuReportHelp() {
  return "Usage: cpureport [--tsv | --json] [--dump FILE] [--mhz N] [--usage]\n"
         "Prints what the CPUID instruction tells of each processor, as the pages of the\n"
         "Processor Explorer: the processor count, then for every processor its name and\n"
         "speed, CPUID ranges, signature, feature sets, caches, errata, vendor and\n"
         "topology, then the machine's topology.\n"
         "\n"
         "  --tsv        print tag<TAB>property<TAB>value rows only\n"
         "  --json       print the report as one JSON document: pages with their tag, path\n"
         "               and rows; Yes/No as booleans, whole numbers as numbers\n"
         "  --dump FILE  read the registers from a CPUID dump instead of this processor:\n"
         "               'CPUID 00000001: EAX-EBX-ECX-EDX' lines (optional [SL nn], CPU#n\n"
         "               sections), the output of 'cpuid -r', or the per-logical-CPU text of\n"
         "               CPU-database collections; '#' starts a comment\n"
         "  --mhz N      the raw clock speed to report, in MHz, instead of measuring it\n"
         "               (with --dump nothing can be measured: the speed reads 0 without it)\n"
         "  --usage      add each processor's load in per cent, measured over one second\n"
         "  --help       show this text\n"
         "\n"
         "Where this system's processor counters give them (Windows 7 and later), the\n"
         "processor count adds the nominal and the current speed and each processor its\n"
         "current performance in per cent of the nominal clock, measured over 0.2 s.\n";
}

CpuReport BuildCpuReport(const TcxCpu& cpu, const std::vector<uint32_t>* usage,
                         const SpeedCounterFigures* speed) {
  CpuReport report;
  InfoPageFacts facts;  // machine-wide facts, read once for the whole report
  for (const InfoNode& root : BuildInfoTree(cpu)) AddPages(cpu, root, "", facts, report);
  if (speed) {
    for (ReportPage& page : report.pages)
      for (InfoRow& row : SpeedCounterRows(page.tag, *speed))
        page.rows.push_back({page.tag, std::move(row.property), std::move(row.value), row.kind, row.number});
  }
  if (usage) {
    for (ReportPage& page : report.pages) {
      int p = page.tag / 100;
      if (page.tag - 100 * p != kSectionProcessor || p >= static_cast<int>(usage->size())) continue;
      const uint32_t percent = (*usage)[p];
      page.rows.push_back({page.tag, CpuText(IDS_CPU_ROW_USAGE), std::to_string(percent), InfoValueKind::Count, percent});
    }
  }
  return report;
}

std::vector<uint32_t> MeasureProcessorUsage(ICpuLoad& load, uint32_t processors,
                                            uint32_t milliseconds) {
  load.CollectFractions();
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  const std::vector<double> fractions = load.CollectFractions();
  // The meter may know fewer processors than the system reports (then those rows stay out).
  std::vector<uint32_t> usage;
  for (uint32_t p = 0; p < processors && p < fractions.size(); ++p)
    usage.push_back(UsagePercent(fractions[p]));
  return usage;
}

std::string FormatReportText(const CpuReport& report) {
  std::string out;
  for (size_t i = 0; i < report.pages.size(); ++i) {
    const ReportPage& page = report.pages[i];
    if (i > 0) out += '\n';
    out += "== " + PrintableText(page.path) + " ==\n";
    for (const ReportRow& row : page.rows)
      out += PrintableText(row.property) + ": " + ReadableUnits(PrintableText(row.value)) + "\n";
  }
  return out;
}

std::string FormatReportTsv(const CpuReport& report) {
  std::string out;
  for (const ReportPage& page : report.pages)
    for (const ReportRow& row : page.rows)
      out += std::to_string(row.tag) + "\t" + PrintableText(row.property) + "\t" +
             PrintableText(row.value) + "\n";
  return out;
}

namespace {

int RunCpuReportOnce(const std::vector<std::string>& args, const CpuReportMachine& machine,
                     std::string& out, std::string& err) {
  CpuReportOptions options;
  std::string error;
  if (!ParseCpuReportArgs(args, options, error)) {
    err = "cpureport: " + PrintableText(error) + "\nTry 'cpureport --help'.\n";
    return 2;
  }
  if (options.help) {
    out = CpuReportHelp();
    return 0;
  }

  CpuContextRef context;
  if (!options.dumpFile.empty()) {
    const std::string name = PrintableText(options.dumpFile);
    std::string text;
    const DumpFileResult read = ReadDumpFile(options.dumpFile, kMaxDumpFileBytes, text);
    if (read.fault != DumpFileFault::None) {
      err = "cpureport: " + DumpFileMessage(name, read) + "\n";
      return 1;
    }
    std::vector<DumpLineError> errors;
    auto dump = std::make_shared<TCpuDump>(TCpuDump::Parse(text, errors));
    if (!errors.empty()) {
      for (const DumpLineError& e : errors) {
        err += "cpureport: " + name;
        if (e.line > 0) err += ":" + std::to_string(e.line);
        err += ": " + PrintableText(e.message) + "\n";
      }
      return 1;
    }
    context = MakeDumpCpuContext(std::move(dump), options.mhz.value_or(0));
  } else {
    std::shared_ptr<ICpuTimers> timers =
        options.mhz ? std::make_shared<TFixedClockTimers>(*options.mhz) : machine.timers;
    context = MakeCpuContext(machine.registers, std::move(timers), machine.system, machine.load);
  }
  TcxCpu cpu(context);

  std::vector<uint32_t> usage;
  if (options.usage) {
    try {
      usage = MeasureProcessorUsage(*context->Load(), cpu.ProcessorCount()->Available()->Value(),
                                    kUsageMilliseconds);
    } catch (const std::runtime_error& e) {  // the meter's EqvCpuUsage
      err = std::string("cpureport: cannot measure the processor load: ") + e.what() + "\n";
      return 1;
    }
  }
  // This machine's counters: a dump is another machine's processor.
  std::optional<SpeedCounterFigures> speed;
  if (options.dumpFile.empty() && machine.counters) {
    TProcessorCounters counters(*machine.counters);
    speed = MeasureSpeedCounters(counters, [] {
      std::this_thread::sleep_for(std::chrono::milliseconds(kSpeedCounterSpanMs));
    });
  }
  CpuReport report = BuildCpuReport(cpu, options.usage ? &usage : nullptr, speed ? &*speed : nullptr);
  out = options.json  ? FormatReportJson(report)
        : options.tsv ? FormatReportTsv(report)
                      : FormatReportText(report);
  return 0;
}

}  // namespace

int RunCpuReport(const std::vector<std::string>& args, const CpuReportMachine& machine,
                 std::string& out, std::string& err) {
  // However large the dump, the report never ends on an allocation that failed.
  try {
    return RunCpuReportOnce(args, machine, out, err);
  } catch (const std::bad_alloc&) {
    out.clear();
    err = "cpureport: not enough memory for the report\n";
    return 1;
  }
}

}  // namespace cx
