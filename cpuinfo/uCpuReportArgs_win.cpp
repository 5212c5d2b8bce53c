// The command line on Windows: the wide form, so that file names outside the ANSI code
// page survive, converted to UTF-8.
#include <windows.h>

#include <shellapi.h>

#include "base/uResStrings_win.h"
#include "cpuinfo/uCpuReport.h"

namespace cx {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  std::vector<std::string> args;
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!wide) return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
  for (int i = 1; i < count; ++i) args.push_back(Narrow(wide[i]));
  ::LocalFree(wide);
  return args;
}

}  // namespace cx
