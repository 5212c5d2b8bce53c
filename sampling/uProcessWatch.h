#pragma once
// The busiest process and the log of load peaks, kept by the monitor thread. Reading the
// process list costs far more than a load sample, so it is read only while someone can
// see the answer (the GUI says so: a tip or the statistics window is showing) or a peak
// is under way, at most once a second, and never on the GUI thread. The GUI takes copies
// under the one lock. Portable: the Win32 layer gives the reader.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

#include "sampling/uPeakLog.h"
#include "sampling/uTopProcess.h"

class TProcessWatch {
 public:
  using Reader = std::function<bool(ProcessSnapshot&)>;
  explicit TProcessWatch(Reader read) : read_(std::move(read)) {}

  // GUI thread, any time. Until `tick` (a GetTickCount-style millisecond count) someone
  // looks at the answer: a tip is showing. `always`: the statistics window is open.
  void WantUntil(std::uint32_t tick) { wantUntil_.store(tick, std::memory_order_relaxed); }
  void WantAlways(bool on) { wantAlways_.store(on, std::memory_order_relaxed); }

  // Monitor thread, once per presented sample: the peak rules over the total load, then
  // a reading of the process list when it is wanted and a second has passed since the
  // last (`tickNow`: the millisecond tick count). Returns true when the latest leader or the peaks changed.
  bool OnSample(double load, std::chrono::system_clock::time_point now, std::uint32_t tickNow,
                int processorCount, int threshold);

  TopProcess Latest() const;
  std::deque<LoadPeak> Peaks() const;
  void ClearPeaks();
  // Readings taken so far (for tests and the cost figures).
  std::uint32_t Readings() const { return readings_.load(std::memory_order_relaxed); }

 private:
  bool Wanted(std::uint32_t tickNow) const;

  Reader read_;
  std::atomic<std::uint32_t> wantUntil_{0};
  std::atomic<bool> wantAlways_{false};
  std::atomic<std::uint32_t> readings_{0};
  // The monitor thread's own: the previous reading.
  ProcessSnapshot previous_, current_;
  bool havePrevious_ = false;
  std::uint32_t previousTick_ = 0;

  mutable std::mutex lock_;  // guards what follows
  TPeakLog peaks_;
  TopProcess latest_;
};
