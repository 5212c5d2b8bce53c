#include "sampling/uProcessWatch.h"

#include <cmath>
#include <utility>

bool TProcessWatch::Wanted(std::uint32_t tickNow) const {
  if (wantAlways_.load(std::memory_order_relaxed)) return true;
  // The deadline lies ahead of now (within half the tick range): it has not passed.
  const std::uint32_t until = wantUntil_.load(std::memory_order_relaxed);
  return static_cast<std::int32_t>(until - tickNow) > 0;
}

bool TProcessWatch::OnSample(double load, std::chrono::system_clock::time_point now,
                             std::uint32_t tickNow, int processorCount, int threshold) {
  bool changed = false;
  bool peakWants = false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (threshold != peaks_.Threshold()) peaks_.SetThreshold(threshold);
    changed = peaks_.AddSample(load, now);
    peakWants = peaks_.WantsProcesses();
  }
  const bool wanted = Wanted(tickNow);
  if (!wanted && !peakWants) {
    // Nobody looks: forget the last reading, so that a later one starts afresh rather
    // than averaging over the time nobody looked.
    havePrevious_ = false;
    std::lock_guard<std::mutex> guard(lock_);
    if (latest_.Known()) {
      latest_ = {};
      changed = true;
    }
    return changed;
  }
  if (havePrevious_ && tickNow - previousTick_ < 1000) return changed;
  readings_.fetch_add(1, std::memory_order_relaxed);
  if (!read_ || !read_(current_)) {
    havePrevious_ = false;
    return changed;
  }
  const std::uint32_t tickBefore = previousTick_;
  previousTick_ = tickNow;
  if (!havePrevious_ || tickNow - tickBefore > 10'000) {
    std::swap(previous_, current_);
    havePrevious_ = true;
    return changed;
  }
  const TopProcess top = FindTopProcess(previous_, current_, processorCount);
  {
    std::lock_guard<std::mutex> guard(lock_);
    peaks_.AddProcessInterval(previous_, current_, processorCount);
    if (top.Name != latest_.Name || top.Pid != latest_.Pid ||
        std::lround(top.Share) != std::lround(latest_.Share))
      changed = true;
    latest_ = top;
    if (peaks_.WantsProcesses()) changed = true;
  }
  std::swap(previous_, current_);
  return changed;
}

TopProcess TProcessWatch::Latest() const {
  std::lock_guard<std::mutex> guard(lock_);
  return latest_;
}

std::deque<LoadPeak> TProcessWatch::Peaks() const {
  std::lock_guard<std::mutex> guard(lock_);
  return peaks_.Peaks();
}

void TProcessWatch::ClearPeaks() {
  std::lock_guard<std::mutex> guard(lock_);
  peaks_.Clear();
}
