// cpureport: what the CPUID instruction tells of each processor, or of a dump of
// someone else's, printed as the pages of the Processor Explorer.
#include <cstdio>

#include "cpuinfo/cxCpuLive.h"
#include "cpuinfo/uCpuReport.h"
#include "sampling/uPerfLibLive.h"

int main(int argc, char** argv) {
  // This machine: the live processor, the load meter over this system for --usage, and
  // its performance data for the speed counters' rows.
  SetLoadMeterPlatform(DefaultPerfPlatform());
  const cx::CpuReportMachine machine{cx::LiveRegisterSource(), cx::LiveTimers(), cx::LiveSystem(),
                                     cx::LiveLoad(), &DefaultPerfPlatform()};
  std::string out, err;
  int code = cx::RunCpuReport(cx::CommandLineArguments(argc, argv), machine, out, err);
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fwrite(err.data(), 1, err.size(), stderr);
  return code;
}
