#include "sampling/uClockSources.h"

#include "sampling/uThreads.h"

TClockReading TClockSpeedChooser::Measure(IClockSources& sources, std::uint64_t nowMs) {
  if (source_ == TClockSource::ProcessorPerformance) {
    const TPerformanceMhz r = sources.ProcessorPerformanceMhz();
    using S = TPerformanceMhz::TStatus;
    if (r.Status == S::Stopped) return {.Stopped = true};
    if (r.Status == S::Failed)
      source_ = TClockSource::PowerInformation;
    else if (r.Status == S::Ok && r.Mhz > 0)
      speed_ = r.Mhz;
    else if (speed_ < 0)
      return {};  // dropped before any speed: nothing to show yet
  }
  if (source_ == TClockSource::PowerInformation) {
    const double mhz = sources.PowerInformationMhz();
    if (mhz > 0)
      speed_ = mhz;
    else
      source_ = TClockSource::Wmi;
  }
  if (source_ == TClockSource::Wmi && (!wmiAsked_ || nowMs - wmiAskedMs_ >= kWmiIntervalMs)) {
    wmiAsked_ = true;
    wmiAskedMs_ = nowMs;
    const double mhz = sources.WmiMhz();
    if (mhz > 0)
      speed_ = mhz;
    else
      source_ = TClockSource::Counter;
  }
  if (source_ == TClockSource::Counter) {
    const double mhz = sources.CounterMhz();
    if (mhz < 0) return {.Stopped = true};
    speed_ = mhz;
  }
  TClockReading reading;
  reading.Rounded = RoundHalfEven(speed_);
  reading.Post = !posted_ || reading.Rounded != lastPosted_;
  posted_ = true;
  lastPosted_ = reading.Rounded;
  return reading;
}
