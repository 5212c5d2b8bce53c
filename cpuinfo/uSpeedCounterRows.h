#pragma once
// The clock as the system's processor counters give it, as rows of the CPU information
// window and of cpureport: the nominal and the current speed on the processor-count page,
// each processor's current performance on its page. Portable: the counters come from the
// caller's TProcessorCounters (sampling/uProcessorCounters.h) over its platform.
//
//   current speed = "Processor Frequency" of _Total (the nominal MHz)
//                   x "% Processor Performance" of _Total / 100
//
// "% Processor Performance" is a rate: one measurement takes two readings a short span
// apart. Where the system has no such counters (Wine, Windows before 7) the first reading
// fails at once, nothing waits, and the pages have no such rows: they read as without them.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "cpuinfo/uInfoPages.h"

class TProcessorCounters;

namespace cx {

// The span between the two readings of one measurement.
constexpr uint32_t kSpeedCounterSpanMs = 200;

struct SpeedCounterFigures {
  double nominalMhz = 0;
  double currentMhz = 0;
  std::vector<double> performance;  // per cent of each processor (group 0 first); -1 unknown
};

// One measurement: a reading, `wait` (the span: a sleep of kSpeedCounterSpanMs, or nothing
// in a test), a second reading. None, without waiting, where the counters do not exist;
// none when the second reading is dropped (nothing moved).
std::optional<SpeedCounterFigures> MeasureSpeedCounters(TProcessorCounters& counters,
                                                        const std::function<void()>& wait);

// Whether page `tag` takes rows from the figures: the processor count and each processor.
bool TakesSpeedCounterRows(int tag);

// The rows page `tag` adds after its own: "Nominal speed" and "Current speed" (whole MHz,
// kind Speed) on the processor-count page, "Current performance" (whole per cent, kind
// Percent) on the page of a processor the counters know. None on other pages.
std::vector<InfoRow> SpeedCounterRows(int tag, const SpeedCounterFigures& figures);

}  // namespace cx
