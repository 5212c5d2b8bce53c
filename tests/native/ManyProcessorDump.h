#pragma once
// A dump of many processors made from the first processor of the build machine's
// capture: each copy gets its own APIC id (command 1 EBX bits 31..24, command 0x0B EDX,
// command 0x8000001E EAX), as the processors of one large machine would. For the tests
// and benchmarks of machines with more than 64 logical processors, without a large file
// in the repository.

#include <cstdio>
#include <fstream>
#include <string>

namespace fixture {

inline std::string ManyProcessorDump(unsigned processors) {
  std::ifstream in(std::string(ZEMBRA_TEST_DATA) + "/cpuid-this-machine.txt");
  std::string line, first;
  bool inFirst = false;
  while (std::getline(in, line)) {
    if (line.rfind("CPU ", 0) == 0) {
      if (inFirst) break;
      inFirst = true;
      continue;
    }
    if (inFirst) first += line + "\n";
  }
  std::string dump;
  for (unsigned p = 0; p < processors; ++p) {
    dump += "CPU " + std::to_string(p) + ":\n";
    std::size_t at = 0;
    while (at < first.size()) {
      std::size_t end = first.find('\n', at);
      std::string l = first.substr(at, end - at);
      at = end + 1;
      char value[11];
      if (l.find("0x00000001 0x00:") != std::string::npos) {
        std::snprintf(value, sizeof value, "0x%02x", p & 0xFF);
        l.replace(l.find("ebx=0x") + 4, 4, value);  // the top byte of EBX
      } else if (l.find("0x8000001e 0x00:") != std::string::npos) {
        std::snprintf(value, sizeof value, "0x%08x", p);
        l.replace(l.find("eax=0x") + 4, 10, value);
      } else if (l.find("0x0000000b 0x0") != std::string::npos) {
        std::snprintf(value, sizeof value, "0x%08x", p);
        l.replace(l.find("edx=0x") + 4, 10, value);
      }
      dump += l + "\n";
    }
  }
  return dump;
}

}  // namespace fixture
