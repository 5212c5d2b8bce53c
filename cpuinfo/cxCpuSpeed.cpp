#include "cpuinfo/cxCpuSpeed.h"

#include <cmath>
#include <cstdint>
#include <system_error>

#include "cpuinfo/cxCpuCache.h"

namespace cx {
namespace {

constexpr uint32_t kRoundingPoints[] = {0, 17, 20, 33, 50, 60, 66, 67, 80, 83, 90, 100};

struct RatingRow {
  uint32_t mhz;
  uint16_t text;
};

// Level-2 cache of 256 KB.
constexpr RatingRow kRatingsA[] = {
    {950, IDS_CPU_RATING_A0},   {1000, IDS_CPU_RATING_A1},  {1100, IDS_CPU_RATING_A2},
    {1200, IDS_CPU_RATING_A3},  {1300, IDS_CPU_RATING_A4},  {1333, IDS_CPU_RATING_A5},
    {1400, IDS_CPU_RATING_A6},  {1467, IDS_CPU_RATING_A7},  {1500, IDS_CPU_RATING_A8},
    {1533, IDS_CPU_RATING_A9},  {1600, IDS_CPU_RATING_A10}, {1667, IDS_CPU_RATING_A11},
    {1733, IDS_CPU_RATING_A12}, {1800, IDS_CPU_RATING_A13}, {2000, IDS_CPU_RATING_A14},
    {2083, IDS_CPU_RATING_A15}, {2167, IDS_CPU_RATING_A16}, {2250, IDS_CPU_RATING_A17},
};

// Level-2 cache of 512 KB.
constexpr RatingRow kRatingsB[] = {
    {1300, IDS_CPU_RATING_B0},  {1400, IDS_CPU_RATING_B1},  {1467, IDS_CPU_RATING_B2},
    {1533, IDS_CPU_RATING_B3},  {1600, IDS_CPU_RATING_B4},  {1667, IDS_CPU_RATING_B5},
    {1800, IDS_CPU_RATING_B6},  {1833, IDS_CPU_RATING_B7},  {1867, IDS_CPU_RATING_B8},
    {1917, IDS_CPU_RATING_B9},  {2000, IDS_CPU_RATING_B10}, {2083, IDS_CPU_RATING_B11},
    {2100, IDS_CPU_RATING_B12}, {2133, IDS_CPU_RATING_B13}, {2167, IDS_CPU_RATING_B14},
    {2200, IDS_CPU_RATING_B15},
};

constexpr uint32_t kSleepMilliseconds = 200;
constexpr uint32_t kMinimumTicks = 5;

}  // namespace

uint32_t NormalizeSpeed(uint32_t mhz) {
  uint32_t r = mhz % 100;
  size_t i = 1;
  while (kRoundingPoints[i] <= r) ++i;  // the last point, 100, is above every r
  uint32_t down = r - kRoundingPoints[i - 1];
  uint32_t up = kRoundingPoints[i] - r;
  // Near the top of the range the point above does not fit: the point below is the nearest
  // that does.
  if (up > UINT32_MAX - mhz) return mhz - down;
  return down < up ? mhz - down : mhz + up;
}

std::string ModelRatingFor(CpuVendor vendor, uint32_t normalizedMhz, uint32_t level2Bytes) {
  if (vendor != CpuVendor::Amd) return {};
  uint32_t kb = level2Bytes / 1024;
  auto search = [&](const auto& table) -> std::string {
    for (const RatingRow& row : table)
      if (row.mhz == normalizedMhz) return CpuText(row.text);
    return {};
  };
  if (kb == 256) return search(kRatingsA);
  if (kb == 512) return search(kRatingsB);
  return {};
}

double MeasureClock(ICpuTimers& timers) {
  // Without a high-resolution counter there is nothing to count against.
  if (timers.PerformanceFrequency() == 0) return 0;
  uint64_t tsc1 = timers.TimeStampCounter();
  int64_t pc1 = timers.PerformanceCounter();
  uint32_t t0 = timers.TickCount();
  timers.Sleep(kSleepMilliseconds);
  while (static_cast<uint32_t>(timers.TickCount() - t0) < kMinimumTicks) {
  }
  uint64_t tsc2 = timers.TimeStampCounter();
  int64_t pc2 = timers.PerformanceCounter();
  int64_t frequency = timers.PerformanceFrequency();
  double cycles = static_cast<double>(static_cast<int64_t>(tsc2 - tsc1));
  double seconds = frequency != 0 ? static_cast<double>(pc2 - pc1) / static_cast<double>(frequency) : 0;
  if (seconds == 0 || !std::isfinite(seconds)) return 0;  // no counter, or no time passed
  return cycles / seconds / 1000000.0;
}

uint32_t TruncateSpeed(double mhz) {
  if (!(mhz > 0)) return 0;
  if (mhz >= 4294967295.0) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(mhz);
}

TCpuSpeedThread::TCpuSpeedThread(CpuContextRef context) : context_(std::move(context)) {
  thread_ = std::thread([this] {
    context_->Timers().RaiseMeasurementPriority();
    speed_ = MeasureClock(context_->Timers());
  });
}

TCpuSpeedThread::~TCpuSpeedThread() { WaitFor(); }

void TCpuSpeedThread::WaitFor() {
  if (thread_.joinable()) thread_.join();
}

TProcessorSpeedInformation::TProcessorSpeedInformation(CpuContextRef context, uint32_t processor)
    : context_(std::move(context)), processor_(processor) {
  // A system without a high-resolution counter reads 0 at once, with no thread to wait for.
  if (context_->Timers().PerformanceFrequency() == 0) return;
  double speed = 0;
  try {
    TCpuSpeedThread thread(context_);
    thread.WaitFor();
    speed = thread.Speed();
  } catch (const std::system_error&) {
    // No thread to be had: measure here, at the caller's priority, rather than fail.
    speed = MeasureClock(context_->Timers());
  }
  rawSpeed_ = TruncateSpeed(speed);
  normalizedSpeed_ = NormalizeSpeed(rawSpeed_);
}

std::string TProcessorSpeedInformation::ModelRating() const {
  CpuVendor vendor = DetectVendor(context_, processor_);
  if (vendor != CpuVendor::Amd) return {};
  return ModelRatingFor(vendor, normalizedSpeed_, Level2CacheSize(context_, processor_));
}

}  // namespace cx
