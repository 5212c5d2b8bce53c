#pragma once
// Reads the process list with each process's processor time: ntdll's
// NtQuerySystemInformation(SystemProcessInformation), looked up by name, in one call;
// where it is missing or refuses, a tool-help snapshot with GetProcessTimes of each
// process that may be opened.

#include <cstdint>
#include <vector>

#include "sampling/uTopProcess.h"

class TProcessReader {
 public:
  // `useSystemCall` false takes the tool-help way at once (for its tests).
  explicit TProcessReader(bool useSystemCall = true) : systemFailed_(!useSystemCall) {}

  // Fills `out` (its time from the performance counter); false when neither way
  // answered. Reuses its buffers: a reading allocates only when the list grew.
  bool Read(ProcessSnapshot& out);

 private:
  bool ReadFromSystem(ProcessSnapshot& out);
  bool ReadFromToolHelp(ProcessSnapshot& out);
  std::vector<std::uint64_t> buffer_;  // 8-byte aligned for the system's records
  bool systemFailed_;
};
