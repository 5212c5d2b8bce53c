#pragma once
// A dump of a large AMD server, made here rather than kept as a file: the registers of a
// Zen 4 processor (the Ryzen 7 7700X section of tests/data/topology/amd-zen4-two-ccd-32.txt,
// from a public dump collection), with every field that names a processor's place made
// that of processor p of `packages` packages of `cores` cores with two threads each:
// the initial APIC id (leaf 1 EBX 31..24, its low byte), the x2APIC id (leaf 0xB EDX,
// 0x8000001E EAX), the core id (0x8000001E EBX 7..0), the node (0x8000001E ECX), the
// logical processors of a package (leaf 1 EBX 23..16, saturated at 255; leaf 0xB
// sub-leaf 1 EBX) and the package's id width and thread count (0x80000008 ECX 15..12,
// 7..0 saturated). The APIC id is package << width | core << 1 | thread, with the width
// the bits that 2 x `cores` ids need, so one package's ids run 0..2 x cores - 1.
// For the tests and benchmarks of machines beyond 256 logical processors.

#include <algorithm>
#include <cstdio>
#include <string>

namespace fixture {

inline std::string ServerDump(unsigned packages, unsigned cores) {
  const unsigned threads = 2 * cores;
  unsigned width = 0;
  while ((1u << width) < threads) ++width;
  std::string dump = "# " + std::to_string(packages) + " package(s) x " + std::to_string(cores) +
                     " cores x 2 threads, made by tests/native/ServerDump.h\n";
  char line[128];
  auto add = [&](unsigned leaf, unsigned a, unsigned b, unsigned c, unsigned d, int sub = -1) {
    int n = std::snprintf(line, sizeof line, "CPUID %08X: %08X-%08X-%08X-%08X", leaf, a, b, c, d);
    if (sub >= 0) std::snprintf(line + n, sizeof line - static_cast<unsigned>(n), " [SL %02X]", sub);
    dump += line;
    dump += '\n';
  };
  for (unsigned package = 0, p = 0; package < packages; ++package) {
    for (unsigned core = 0; core < cores; ++core) {
      for (unsigned thread = 0; thread < 2; ++thread, ++p) {
        const unsigned apic = package << width | core << 1 | thread;
        dump += "CPU#" + std::to_string(p) + "\n";
        add(0x00000000, 0x00000010, 0x68747541, 0x444D4163, 0x69746E65);
        add(0x00000001, 0x00A60F12, (apic & 0xFF) << 24 | std::min(threads, 255u) << 16 | 0x0800, 0x7EF8320B,
            0x178BFBFF);
        add(0x0000000B, 1, 2, 0x100, apic, 0);
        add(0x0000000B, width, threads, 0x201, apic, 1);
        add(0x0000000B, 0, 0, 0x002, apic, 2);
        add(0x80000000, 0x80000028, 0x68747541, 0x444D4163, 0x69746E65);
        add(0x80000001, 0x00A60F12, 0x00000000, 0x75C237FF, 0x2FD3FBFF);
        add(0x80000002, 0x74736554, 0x72655320, 0x20726576, 0x636F7250);  // "Test Server Proc"
        add(0x80000003, 0x6F737365, 0x00000072, 0x00000000, 0x00000000);  // "essor"
        add(0x80000004, 0, 0, 0, 0);
        add(0x80000005, 0xFF48FF40, 0xFF48FF40, 0x20080140, 0x20080140);
        add(0x80000006, 0x5C002200, 0x6C004200, 0x04006140, 0x01009140);
        add(0x80000008, 0x00003030, 0x191EF257, width << 12 | std::min(threads - 1, 255u), 0x00010000);
        add(0x8000001D, 0x00004121, 0x01C0003F, 0x0000003F, 0x00000000, 0);
        add(0x8000001D, 0x00004122, 0x01C0003F, 0x0000003F, 0x00000000, 1);
        add(0x8000001D, 0x00004143, 0x01C0003F, 0x000007FF, 0x00000002, 2);
        add(0x8000001D, 0x0003C163, 0x03C0003F, 0x00007FFF, 0x00000001, 3);  // 16 threads share
        add(0x8000001E, apic, 0x100 | (core & 0xFF), package, 0);
      }
    }
  }
  return dump;
}

}  // namespace fixture
