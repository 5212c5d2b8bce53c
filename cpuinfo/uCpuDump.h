#pragma once
// A CPUID dump read from text: the registers that someone else's processor returned,
// so that the library can decode a machine it does not run on.
//
// Two spellings are read, told apart by the first line that carries data:
//   CPUID 00000004: 00000121-01C0003F-0000003F-00000000 [SL 01]
//       one leaf per line, eight hexadecimal digits each, the optional [SL nn] giving
//       the sub-leaf in hexadecimal; "CPU#n" lines start the section of a processor;
//   CPU 0:
//      0x00000004 0x01: eax=0x00000121 ebx=0x01c0003f ecx=0x0000003f edx=0x00000000
//       the raw listing of Debian's "cpuid -r", "CPU n:" starting each processor; leaf
//       and registers have eight hexadecimal digits there too.
// A third, the per-logical-processor text that CPU-database collections publish, is
// told by its section heads ("CPU#000 AffMask: 0x...", "------[ Logical CPU #0 ]------"):
// its register lines are those of the first spelling, a note in brackets may follow
// them, and every other line (headings, tables, notes) is passed over; a line that
// starts as a register line ("CPUID <hex>:") and does not parse is an error there too,
// and a file of it without register lines is still refused.
// In every spelling a section without register lines is no processor; where every head
// gives a number, the numbers order the processors and a number given twice is an error.
// An unreadable line is reported with its number and its start, the bytes outside
// printable ASCII escaped, at most 80 characters of that escaped text.
// "#" starts a comment in both. A file without section lines is one processor.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// EAX, EBX, ECX, EDX of one recorded execution.
using DumpRegisters = std::array<std::uint32_t, 4>;

struct DumpLineError {
  int line = 0;  // 1-based; 0 for a fault of the whole file
  std::string message;
};

class TCpuDump {
 public:
  // Reads `text`; every line that is neither data, a section line, a comment nor blank
  // is an error. A dump with errors is still filled with the lines that could be read.
  static TCpuDump Parse(std::string_view text, std::vector<DumpLineError>& errors);

  // Number of processors (sections), at least 1 for a dump that holds any data.
  std::size_t ProcessorCount() const { return processors_.size(); }

  // Registers recorded for (command, subLeaf) on `processor`; zeros for a leaf the
  // dump lacks. A processor beyond the sections reads processor 0, as pinning does
  // on a live machine for an index beyond the processor count.
  DumpRegisters Read(std::size_t processor, std::uint32_t command, std::uint32_t subLeaf) const;

 private:
  struct Entry {
    std::uint64_t key;  // command << 32 | sub-leaf
    DumpRegisters regs;
  };
  // Sorted by key once parsing ends; looked up by binary search.
  std::vector<std::vector<Entry>> processors_;
};
