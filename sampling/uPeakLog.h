#pragma once
// The log of load peaks: a peak starts when the total load is at or above the threshold
// for two samples in a row and ends at the first sample below it. The last peaks are kept
// (newest first), in memory only. Portable; the widget feeds it on the GUI thread.

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>

#include "sampling/uTopProcess.h"

struct LoadPeak {
  std::chrono::system_clock::time_point Start{};  // the first sample at or above
  std::chrono::milliseconds Duration{0};          // to the first sample below (so far)
  double Highest = 0;                             // per cent
  TopProcess Process;                             // the busiest process over the peak
  bool Running = false;
};

class TPeakLog {
 public:
  static constexpr std::size_t kCapacity = 20;

  // 0 turns the log off (a running peak is dropped); otherwise 1..100 per cent.
  void SetThreshold(int percent);
  int Threshold() const { return threshold_; }

  // One sample of the total load, in order. Returns true when the list changed (a peak
  // started, grew or ended).
  bool AddSample(double load, std::chrono::system_clock::time_point when);
  // Whether the busiest process is wanted now: a peak runs, or the load is at or above
  // the threshold and may start one at the next sample.
  bool WantsProcesses() const { return threshold_ > 0 && (running_ || candidate_.has_value()); }
  // One interval of the process list while WantsProcesses(): summed over the peak (its
  // first sample included), the leader becomes the running peak's process.
  void AddProcessInterval(const ProcessSnapshot& before, const ProcessSnapshot& after,
                          int processorCount);

  // Newest first; the running peak, if any, is the first.
  const std::deque<LoadPeak>& Peaks() const { return peaks_; }
  void Clear();

 private:
  int threshold_ = 90;
  bool running_ = false;
  std::optional<std::pair<std::chrono::system_clock::time_point, double>> candidate_;
  std::deque<LoadPeak> peaks_;
  TTopProcessOverSpan span_;
  int processorCount_ = 1;
};
