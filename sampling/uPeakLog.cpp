#include "sampling/uPeakLog.h"

#include <algorithm>

void TPeakLog::SetThreshold(int percent) {
  threshold_ = std::clamp(percent, 0, 100);
  if (threshold_ == 0) {
    if (running_) peaks_.pop_front();
    running_ = false;
    candidate_.reset();
    span_.Clear();
  }
}

bool TPeakLog::AddSample(double load, std::chrono::system_clock::time_point when) {
  if (threshold_ == 0) return false;
  const bool above = load >= threshold_;
  if (running_) {
    LoadPeak& peak = peaks_.front();
    peak.Duration = std::chrono::duration_cast<std::chrono::milliseconds>(when - peak.Start);
    if (!above) {
      peak.Running = false;
      running_ = false;
      span_.Clear();
    } else {
      peak.Highest = std::max(peak.Highest, load);
    }
    return true;
  }
  if (!above) {
    candidate_.reset();
    span_.Clear();
    return false;
  }
  if (!candidate_) {
    candidate_.emplace(when, load);
    span_.Clear();
    return false;
  }
  LoadPeak peak;
  peak.Start = candidate_->first;
  peak.Duration = std::chrono::duration_cast<std::chrono::milliseconds>(when - peak.Start);
  peak.Highest = std::max(candidate_->second, load);
  peak.Running = true;
  peak.Process = span_.Top(processorCount_);
  candidate_.reset();
  peaks_.push_front(peak);
  if (peaks_.size() > kCapacity) peaks_.pop_back();
  running_ = true;
  return true;
}

void TPeakLog::AddProcessInterval(const ProcessSnapshot& before, const ProcessSnapshot& after,
                                  int processorCount) {
  if (!WantsProcesses()) return;
  processorCount_ = processorCount;
  span_.Add(before, after);
  if (running_) peaks_.front().Process = span_.Top(processorCount);
}

void TPeakLog::Clear() {
  peaks_.clear();
  running_ = false;
  candidate_.reset();
  span_.Clear();
}
