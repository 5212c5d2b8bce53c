// The CPUID dump reader over any text, and when the text reads without errors, the whole
// processor report over the dump, in both printed forms.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cpuinfo/uCpuDump.h"
#include "cpuinfo/uCpuDumpSource.h"
#include "cpuinfo/uCpuReport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<DumpLineError> errors;
  auto dump = std::make_shared<TCpuDump>(TCpuDump::Parse(text, errors));
  if (!errors.empty()) return 0;
  // A dump carries no clock; odd-sized inputs report one, even-sized ones none.
  const cx::TcxCpu cpu(cx::MakeDumpCpuContext(std::move(dump), size % 2 ? 2596 : 0));
  const cx::CpuReport report = cx::BuildCpuReport(cpu);
  volatile std::size_t printed = cx::FormatReportText(report).size() + cx::FormatReportTsv(report).size();
  (void)printed;
  return 0;
}
