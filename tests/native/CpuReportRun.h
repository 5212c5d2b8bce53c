#pragma once
// The cpureport tool as its program runs it, for the tests that run it whole.

#include <string>
#include <vector>

#include "cpuinfo/cxCpuLive.h"
#include "cpuinfo/uCpuReport.h"

namespace cx::test {

// Over this machine's live seams, as tools/cpureport.cpp passes them.
inline int RunCpuReport(const std::vector<std::string>& args, std::string& out, std::string& err) {
  const CpuReportMachine machine{LiveRegisterSource(), LiveTimers(), LiveSystem(), LiveLoad()};
  return cx::RunCpuReport(args, machine, out, err);
}

}  // namespace cx::test
