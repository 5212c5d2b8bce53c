#pragma once
// Clock speed of a processor: the time-stamp counter counted against the high-resolution
// counter over 200 ms or more, rounded to the usual marketing frequencies, and the AMD
// model rating ("2500+") for two level-2 cache sizes.

#include <cstdint>
#include <string>
#include <thread>

#include "cpuinfo/cxCpuVendor.h"

namespace cx {

// Rounds a speed in MHz to the nearest point of the usual frequencies within its hundred
// (0, 17, 20, 33, 50, 60, 66, 67, 80, 83, 90, 100); a tie goes up, except where the point
// above would pass the largest 32-bit number: then the point below is the result.
uint32_t NormalizeSpeed(uint32_t mhz);

// The model rating of an Amd processor with this normalized speed and level-2 size in
// bytes (tables for 256 KB and 512 KB); empty for any other vendor, size or speed.
std::string ModelRatingFor(CpuVendor vendor, uint32_t normalizedMhz, uint32_t level2Bytes);

// One measurement (MHz) through the context's timers: counters read, 200 ms of sleep,
// a spin until at least 5 ms of tick count have passed, counters read again. A system
// without a high-resolution counter (frequency 0) gives 0 at once, without the sleep;
// a run that saw no time pass gives 0.
double MeasureClock(ICpuTimers& timers);

// Runs one MeasureClock in a thread of its own, at time-critical priority where the
// context's timers raise it, from construction on; WaitFor blocks until it has ended.
// Speed is 0 until then.
class TCpuSpeedThread {
 public:
  explicit TCpuSpeedThread(CpuContextRef context);
  ~TCpuSpeedThread();  // waits for the measurement
  TCpuSpeedThread(const TCpuSpeedThread&) = delete;
  TCpuSpeedThread& operator=(const TCpuSpeedThread&) = delete;

  void WaitFor();
  double Speed() const { return speed_; }  // read after WaitFor

 private:
  CpuContextRef context_;
  double speed_ = 0;
  std::thread thread_;
};

class IProcessorSpeedInformation : public ICxObject {
 public:
  static constexpr Guid kIid{0xE7579AF4, 0x7BC0, 0x434F, {0xBC, 0x3F, 0xE5, 0x21, 0xD8, 0xA2, 0x8D, 0x79}};
  virtual Ref<ICpuNumber> RawSpeed() const = 0;         // measured MHz, truncated
  virtual Ref<ICpuNumber> NormalizedSpeed() const = 0;  // RawSpeed rounded
  virtual std::string ModelRating() const = 0;          // Amd only, else empty
};

// Measures in its constructor (at least 200 ms of the caller's time).
class TProcessorSpeedInformation final : public Implements<IProcessorSpeedInformation> {
 public:
  TProcessorSpeedInformation(CpuContextRef context, uint32_t processor);
  Ref<ICpuNumber> RawSpeed() const override { return MakeCpuNumber(rawSpeed_); }
  Ref<ICpuNumber> NormalizedSpeed() const override { return MakeCpuNumber(normalizedSpeed_); }
  std::string ModelRating() const override;

 private:
  CpuContextRef context_;
  uint32_t processor_;
  uint32_t rawSpeed_ = 0;
  uint32_t normalizedSpeed_ = 0;
};

// A measured speed in MHz as a whole number: truncated toward zero; 0 for anything that
// is not a positive number, the largest number for what would not fit.
uint32_t TruncateSpeed(double mhz);

}  // namespace cx
