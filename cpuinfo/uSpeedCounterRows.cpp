#include "cpuinfo/uSpeedCounterRows.h"

#include <cmath>

#include "sampling/uMemory.h"
#include "sampling/uProcessorCounters.h"

namespace cx {
namespace {

uint64_t Whole(double value) { return static_cast<uint64_t>(std::llround(value)); }

// "4,392 Mhz": whole megahertz, grouped (the Speed row's 1.5 Ghz hides a boost's steps).
InfoRow SpeedRow(uint16_t property, double mhz) {
  const uint64_t whole = Whole(mhz);
  return {CpuText(property),
          FillText(CpuText(IDS_CPU_FMT_MHZ), {FormatGroupedInteger(static_cast<std::int64_t>(whole))}),
          InfoValueKind::Speed, whole};
}

}  // namespace

std::optional<SpeedCounterFigures> MeasureSpeedCounters(TProcessorCounters& counters,
                                                        const std::function<void()>& wait) {
  // The first reading only starts the span (or ends an older one, which is not wanted).
  if (counters.Read() == TCounterReading::Failed) return std::nullopt;
  wait();
  if (counters.Read() != TCounterReading::Ok) return std::nullopt;
  SpeedCounterFigures figures;
  figures.nominalMhz = counters.NominalMhz();
  figures.currentMhz = counters.SpeedMhz();
  for (std::int32_t p = 0; p < counters.Processors(); ++p)
    figures.performance.push_back(counters.PerformancePercent(p));
  return figures;
}

bool TakesSpeedCounterRows(int tag) {
  return tag == kTagProcessorCount || (tag >= 0 && tag % 100 == kSectionProcessor);
}

std::vector<InfoRow> SpeedCounterRows(int tag, const SpeedCounterFigures& figures) {
  std::vector<InfoRow> rows;
  if (tag == kTagProcessorCount) {
    rows.push_back(SpeedRow(IDS_CPU_ROW_NOMINAL_SPEED, figures.nominalMhz));
    rows.push_back(SpeedRow(IDS_CPU_ROW_CURRENT_SPEED, figures.currentMhz));
  } else if (TakesSpeedCounterRows(tag)) {
    const auto p = static_cast<size_t>(tag / 100);
    if (p < figures.performance.size() && figures.performance[p] >= 0) {
      const uint64_t percent = Whole(figures.performance[p]);
      rows.push_back({CpuText(IDS_CPU_ROW_CURRENT_PERFORMANCE),
                      FillText(CpuText(IDS_CPU_FMT_PERCENT), {std::to_string(percent)}),
                      InfoValueKind::Percent, percent});
    }
  }
  return rows;
}

}  // namespace cx
