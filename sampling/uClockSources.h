#pragma once
// Which source the clock-speed thread asks, and when it tells the widget. Portable; the
// live sources are in uThreads_win.cpp and uPowerInfo_win.cpp.
//
// The sources in order: the processor's performance counters (the nominal clock times
// "% Processor Performance" of "_Total", uProcessorCounters.h: the only one that follows
// boost and idle clocks on current systems), the system's power information (one system
// call: the highest current clock of the processors), then WMI (a query that runs in other
// processes, so it is asked at most every kWmiIntervalMs), then the time-stamp counter
// counted over half a second. A source that fails once is left for good, for the next.
// A reading of the performance counters that is dropped (nothing moved, a counter that
// went back) keeps the speed shown. The widget hears of the speed only when its rounded
// value changes.

#include <cstdint>

enum class TClockSource { ProcessorPerformance, PowerInformation, Wmi, Counter };

// One reading of the performance counters.
struct TPerformanceMhz {
  enum class TStatus { Ok, Dropped, Failed, Stopped } Status = TStatus::Failed;
  double Mhz = 0;  // with Ok
};

// What the thread can measure with. Each call is one measurement.
class IClockSources {
 public:
  // The counters' speed; its first call takes two readings, the later ones one each.
  virtual TPerformanceMhz ProcessorPerformanceMhz() = 0;
  // MHz, 0 or less when the power information is not available.
  virtual double PowerInformationMhz() = 0;
  // MHz, 0 or less when the query failed or gave no usable speed.
  virtual double WmiMhz() = 0;
  // MHz, below 0 when a stop came during the count.
  virtual double CounterMhz() = 0;

 protected:
  ~IClockSources() = default;
};

inline constexpr std::uint64_t kWmiIntervalMs = 5000;

struct TClockReading {
  bool Stopped = false;     // the counter was cut short by a stop: end the loop
  bool Post = false;        // tell the widget: the speed callback with Rounded
  std::int64_t Rounded = 0;
};

class TClockSpeedChooser {
 public:
  // One measurement that is due, at `nowMs` of a monotonic millisecond clock.
  TClockReading Measure(IClockSources& sources, std::uint64_t nowMs);
  // Last measured MHz; -1 until the first measurement.
  double Speed() const { return speed_; }
  // The source asked now: the first one that has not failed.
  TClockSource Source() const { return source_; }

 private:
  TClockSource source_ = TClockSource::ProcessorPerformance;
  double speed_ = -1;
  bool wmiAsked_ = false;
  std::uint64_t wmiAskedMs_ = 0;
  bool posted_ = false;
  std::int64_t lastPosted_ = 0;
};
