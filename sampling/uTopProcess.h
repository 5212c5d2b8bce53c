#pragma once
// Which process used the most processor time between two readings of the process list.
// Portable: the Win32 layer (uTopProcess_win.h) reads the list; this decides from it.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// One process of a reading.
struct ProcessTime {
  std::uint32_t Pid = 0;
  std::uint64_t CreateTime = 0;  // 100-ns units; with the id it tells a reused id apart
  std::uint64_t CpuTime = 0;     // kernel plus user time, 100-ns units
  std::wstring Name;
};

// One reading of the process list.
struct ProcessSnapshot {
  std::int64_t Time100ns = 0;  // a monotonic clock, 100-ns units
  std::vector<ProcessTime> Processes;
};

// The process that leads an interval: its name and its share of the whole machine (all
// processors) in per cent, as the load is shown. Empty name: nobody (no interval, or no
// process used as much as half a per cent).
struct TopProcess {
  std::wstring Name;
  std::uint32_t Pid = 0;
  double Share = 0;
  bool Known() const { return !Name.empty(); }
};

// The processor time each process used between `before` and `after`, by (id, creation
// time). A process only in `after` started in between: all its time counts. A process
// whose time went backwards (a counter that was reset) used none. The idle process
// (id 0) is never a candidate.
std::vector<std::pair<const ProcessTime*, std::uint64_t>> ProcessTimeUsed(
    const ProcessSnapshot& before, const ProcessSnapshot& after);

// A share below this is nobody's lead: an idle machine has no busiest process.
inline constexpr double kMinTopShare = 0.5;

// The leader of the interval; ties go to the lower process id.
TopProcess FindTopProcess(const ProcessSnapshot& before, const ProcessSnapshot& after,
                          int processorCount);

// The leader over several intervals in a row (a load peak): the time of each process
// summed over the intervals added.
class TTopProcessOverSpan {
 public:
  void Clear();
  void Add(const ProcessSnapshot& before, const ProcessSnapshot& after);
  TopProcess Top(int processorCount) const;
  bool Empty() const { return span100ns_ == 0; }

 private:
  struct Used {
    std::wstring Name;
    std::uint64_t Time = 0;
  };
  std::map<std::pair<std::uint32_t, std::uint64_t>, Used> used_;
  std::int64_t span100ns_ = 0;
};

// "Top: name 23 %" for a tip; empty when nobody leads.
std::wstring TopProcessLine(const TopProcess& top, const std::wstring& label = L"Top");
