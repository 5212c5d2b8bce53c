#!/usr/bin/env python3
"""Writes the CPUID dump of a large AMD server to standard output.

The same dump as tests/native/ServerDump.h makes for the tests and benchmarks: the
registers of a Zen 4 processor (the Ryzen 7 7700X section of
tests/data/topology/amd-zen4-two-ccd-32.txt, from a public dump collection) with every
field that names a processor's place made that of processor p of PACKAGES packages of
CORES cores with two threads each (leaf 1 EBX 31..16, leaf 0xB, 0x80000008 ECX,
0x8000001E EAX..ECX). The APIC id is package << width | core << 1 | thread, width being
the bits that 2 x CORES ids need.

  make-server-dump.py PACKAGES CORES > dump.txt
"""
import sys


def main():
    packages, cores = int(sys.argv[1]), int(sys.argv[2])
    threads = 2 * cores
    width = 0
    while (1 << width) < threads:
        width += 1
    out = ["# %d package(s) x %d cores x 2 threads, made by scripts/make-server-dump.py" % (packages, cores)]

    def add(leaf, a, b, c, d, sub=None):
        line = "CPUID %08X: %08X-%08X-%08X-%08X" % (leaf, a, b, c, d)
        out.append(line + (" [SL %02X]" % sub if sub is not None else ""))

    p = 0
    for package in range(packages):
        for core in range(cores):
            for thread in range(2):
                apic = package << width | core << 1 | thread
                out.append("CPU#%d" % p)
                add(0x00000000, 0x00000010, 0x68747541, 0x444D4163, 0x69746E65)
                add(0x00000001, 0x00A60F12, (apic & 0xFF) << 24 | min(threads, 255) << 16 | 0x0800,
                    0x7EF8320B, 0x178BFBFF)
                add(0x0000000B, 1, 2, 0x100, apic, 0)
                add(0x0000000B, width, threads, 0x201, apic, 1)
                add(0x0000000B, 0, 0, 0x002, apic, 2)
                add(0x80000000, 0x80000028, 0x68747541, 0x444D4163, 0x69746E65)
                add(0x80000001, 0x00A60F12, 0x00000000, 0x75C237FF, 0x2FD3FBFF)
                add(0x80000002, 0x74736554, 0x72655320, 0x20726576, 0x636F7250)
                add(0x80000003, 0x6F737365, 0x00000072, 0x00000000, 0x00000000)
                add(0x80000004, 0, 0, 0, 0)
                add(0x80000005, 0xFF48FF40, 0xFF48FF40, 0x20080140, 0x20080140)
                add(0x80000006, 0x5C002200, 0x6C004200, 0x04006140, 0x01009140)
                add(0x80000008, 0x00003030, 0x191EF257, width << 12 | min(threads - 1, 255), 0x00010000)
                add(0x8000001D, 0x00004121, 0x01C0003F, 0x0000003F, 0x00000000, 0)
                add(0x8000001D, 0x00004122, 0x01C0003F, 0x0000003F, 0x00000000, 1)
                add(0x8000001D, 0x00004143, 0x01C0003F, 0x000007FF, 0x00000002, 2)
                add(0x8000001D, 0x0003C163, 0x03C0003F, 0x00007FFF, 0x00000001, 3)
                add(0x8000001E, apic, 0x100 | (core & 0xFF), package, 0)
                p += 1
    sys.stdout.write("\n".join(out) + "\n")


main()
