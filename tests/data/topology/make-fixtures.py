#!/usr/bin/env python3
"""Writes the multi-processor topology dumps of this folder.

The public collections keep the registers of one logical processor only. Each dump here
takes those real registers for its first processor and builds the other sections from
the vendors' field layout: only the fields that carry the APIC id change between the
sections (leaf 1 EBX 31..24, EDX of leaves 0xB/0x1F, EAX and EBX 7..0 of 0x8000001E),
and on the hybrid part the efficient cores' own cache, core-type and level-count fields.
Run from this folder; the files are committed, this script says how they were made.
"""


def line(leaf, regs, sub=None):
    text = "CPUID %08X: %08X-%08X-%08X-%08X" % ((leaf,) + tuple(regs))
    return text + (" [SL %02X]" % sub if sub is not None else "")


def write(name, header, sections):
    with open(name, "w") as f:
        f.write("\n".join(header) + "\n")
        for n, leaves in enumerate(sections):
            f.write("CPU#%d\n" % n)
            f.write("\n".join(leaves) + "\n")


# --- Hybrid Core i9-14900K: 8 performance cores with two threads, 16 efficient cores ---
# Real (processor 0, a performance core): libcpuid
# tests/intel/x86-64/raptor-cove/intel-core-i9-14900k.test (a public dump collection).
BRAND = [(0x80000002, (0x65746E49, 0x2952286C, 0x726F4320, 0x4D542865)),
         (0x80000003, (0x39692029, 0x3934312D, 0x004B3030, 0x00000000)),
         (0x80000004, (0, 0, 0, 0))]


def hybrid(apic, efficient):
    # The recorded level-2 sub-leaf (FC01C143: eight APIC ids share it) is the efficient
    # cluster's value; a performance core's level 2 is its own, shared by its two
    # threads (EAX 25..14 = 1), as the manual describes it.
    l4 = ([(0xFC004121, 0x02C0003F, 0x3F, 0), (0xFC004122, 0x01C0003F, 0x3F, 0),
           (0xFC004143, 0x03C0003F, 0x7FF, 0)] if not efficient else
          # Efficient core (from the manual's leaf 4 layout): 32 KB 8-way data, 64 KB
          # 8-way code, 4 MB 16-way level 2 shared by a cluster of four (8 APIC ids).
          [(0xFC000121, 0x01C0003F, 0x3F, 0), (0xFC000122, 0x01C0003F, 0x7F, 0),
           (0xFC01C143, 0x03C0003F, 0xFFF, 0)])
    l4.append((0xFC1FC163, 0x02C0003F, 0xBFFF, 4))  # 36 MB level 3, 128 APIC ids
    smt = (1, 1 if efficient else 2, 0x100, apic)
    core = (7, 32, 0x201, apic)
    out = [line(0, (0x20, 0x756E6547, 0x6C65746E, 0x49656E69)),
           line(1, (0x000B0671, (apic << 24) | 0x00800800, 0x7FFAFBFF, 0xBFEBFBFF))]
    out += [line(4, r, i) for i, r in enumerate(l4)]
    out += [line(7, (2, 0x239C27EB, 0x98C027AC, 0xFC1CC410), 0),
            line(0xB, smt, 0), line(0xB, core, 1), line(0xB, (0, 0, 2, apic), 2),
            line(0x1A, (0x20000001 if efficient else 0x40000001, 0, 0, 0)),
            line(0x1F, smt, 0), line(0x1F, core, 1), line(0x1F, (0, 0, 2, apic), 2),
            line(0x80000000, (0x80000008, 0, 0, 0))]
    out += [line(l, r) for l, r in BRAND]
    return out


apics = [(a, False) for a in range(16)] + [(0x20 + 2 * j, True) for j in range(16)]
write("intel-core-i9-14900k-32.txt",
      ["# Hybrid Core i9-14900K, 32 logical processors (8 P-cores x 2 threads, 16 E-cores).",
       "# Processor 0's registers: libcpuid tests/intel/x86-64/raptor-cove/"
       "intel-core-i9-14900k.test (public dump collection).",
       "# Other sections built by make-fixtures.py from the manual's field layout:",
       "# E-cores at APIC ids 0x20 + 2j, core type 0x20 in leaf 0x1A; the P-cores' level 2",
       "# shared by the core's two threads (leaf 4 EAX 25..14 = 1; recorded: 7)."],
      [hybrid(a, e) for a, e in apics])


# --- Zen 4 with two CCDs: a 16-core, 32-thread part ---
# Real registers: libcpuid tests/amd/zen4/amd-ryzen-7-7700x-8-core-processor.test (one
# CCD of eight cores); leaf 1 EBX 23..16 and 0x80000008 ECX of a 32-thread part (0x501F,
# as the two-CCD Ryzen 9 9950X of the same collection reports).
def zen4(apic):
    return [line(0, (0x10, 0x68747541, 0x444D4163, 0x69746E65)),
            line(1, (0x00A60F12, (apic << 24) | 0x00200800, 0x7EF8320B, 0x178BFBFF)),
            line(0x80000000, (0x80000028, 0x68747541, 0x444D4163, 0x69746E65)),
            line(0x80000001, (0x00A60F12, 0, 0x75C237FF, 0x2FD3FBFF)),
            line(0x80000005, (0xFF48FF40, 0xFF48FF40, 0x20080140, 0x20080140)),
            line(0x80000006, (0x5C002200, 0x6C004200, 0x04006140, 0x01009140)),
            line(0x80000008, (0x00003030, 0x191EF257, 0x0000501F, 0x00010000)),
            line(0x8000001D, (0x00004121, 0x01C0003F, 0x3F, 0), 0),
            line(0x8000001D, (0x00004122, 0x01C0003F, 0x3F, 0), 1),
            line(0x8000001D, (0x00004143, 0x01C0003F, 0x7FF, 2), 2),
            line(0x8000001D, (0x0003C163, 0x03C0003F, 0x7FFF, 1), 3),
            line(0x8000001E, (apic, 0x100 | (apic >> 1), 0, 0))]


write("amd-zen4-two-ccd-32.txt",
      ["# Zen 4 with two CCDs (16 cores x 2 threads, a 32 MB level 3 per CCD).",
       "# Registers: libcpuid tests/amd/zen4/amd-ryzen-7-7700x-8-core-processor.test;",
       "# leaf 1 EBX 23..16 and 0x80000008 ECX of a 32-thread part; the other sections",
       "# built by make-fixtures.py (APIC id = 2 x core + thread)."],
      [zen4(a) for a in range(32)])


# --- Xeon E7450 (six cores, no threads), two packages ---
# Real registers: libcpuid tests/intel/x86-64/core/intel-xeon-cpu-e7450-quad.test.
# Package p's cores at APIC ids 8p + 0..5 (leaf 1 EBX 23..16 = 8 addressable ids).
def xeon(apic):
    return [line(0, (0x0B, 0x756E6547, 0x6C65746E, 0x49656E69)),
            line(1, (0x000106D1, (apic << 24) | 0x00080800, 0x000CE3BD, 0xBFEBFBFF)),
            line(4, (0x1C000121, 0x01C0003F, 0x3F, 1), 0),
            line(4, (0x1C000122, 0x01C0003F, 0x3F, 1), 1),
            line(4, (0x1C004143, 0x02C0003F, 0xFFF, 1), 2),
            line(4, (0x1C01C163, 0x02C0003F, 0x3FFF, 2), 3),
            line(0xB, (0, 1, 0x100, apic), 0),
            line(0x80000000, (0x80000008, 0, 0, 0))]


write("intel-xeon-e7450-2p.txt",
      ["# Two Xeon E7450 packages, six cores each, no threads (12 logical processors).",
       "# Registers: libcpuid tests/intel/x86-64/core/intel-xeon-cpu-e7450-quad.test;",
       "# the other sections built by make-fixtures.py (package p at APIC ids 8p+0..5).",
       "# Its leaf 0xB names the thread level only, so the legacy leaf 1/4 fields count."],
      [xeon(8 * p + c) for p in range(2) for c in range(6)])
