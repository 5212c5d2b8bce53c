// cpureport: what the CPUID instruction tells of each processor, or of a dump of
// someone else's, printed as the pages of the Processor Explorer.
#include <cstdio>

#include "cpuinfo/uCpuReport.h"

int main(int argc, char** argv) {
  std::string out, err;
  int code = cx::RunCpuReport(cx::CommandLineArguments(argc, argv), out, err);
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fwrite(err.data(), 1, err.size(), stderr);
  return code;
}
