// The command line elsewhere than on Windows: the arguments are UTF-8 already.
#include "cpuinfo/uCpuReport.h"

namespace cx {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace cx
