// The command line on Windows: the wide form, so that file names outside the ANSI code
// page survive, converted to UTF-8.
#include <windows.h>

#include <shellapi.h>

#include "base/uResStrings_win.h"
#include "cpuinfo/uCpuReport.h"

namespace cx {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  const auto wide = CommandLineWords(::GetCommandLineW());
  if (!wide) return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::vector<std::string> args;
  for (std::size_t i = 1; i < wide->size(); ++i) args.push_back(Narrow((*wide)[i]));
  return args;
}

}  // namespace cx
