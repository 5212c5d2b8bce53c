// Figures for the Windows side of the chart, gauge and tray icons: microseconds per paint
// of a full chart (five lines of GraphLength points) and the gauge into a widget-sized
// back buffer, milliseconds to build both icon lists, microseconds to take one icon.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "base/WinHandles_win.h"
#include "bench/win/BenchClock_win.h"
#include "ui/uBarGauge_win.h"
#include "ui/uDrawnIcons_win.h"
#include "ui/uStripChart_win.h"
#include "ui/uTrayIcon_win.h"
#include "ui/uTrayReadout.h"

namespace {

TStripChart FullChart(int graphLength) {
  TStripChart chart;
  for (int i = 0; i < TStripChart::kSeriesCount; ++i) chart.SetColor(i, 0x800000 + i * 0x30);
  chart.SetLineWidth(2);
  std::vector<double> loads(4);
  TChartSample s;
  s.ProcessorCount = 4;
  s.DisplayEachCpu = true;
  s.DisplayMemory = true;
  for (int x = 1; x <= graphLength; ++x) {
    for (std::size_t k = 0; k < loads.size(); ++k) loads[k] = 50 + 40 * std::sin(x * 0.1 + static_cast<double>(k));
    s.X = x;
    s.ProcessorLoads = loads;
    s.MemoryLoad = 60;
    chart.AddSample(s, graphLength);
  }
  return chart;
}

void PaintFigures(int graphLength) {
  const TMemoryCanvas canvas = TMemoryCanvas::TopDownDib(257, 105);
  const HDC dc = canvas.DC();
  UniqueBrush white(::CreateSolidBrush(RGB(255, 255, 255)));
  const RECT all{0, 0, 257, 105}, chartRect{0, 24, 217, 100}, gaugeRect{217, 26, 249, 99};
  const TStripChart chart = FullChart(graphLength);
  TBarGauge gauge;
  gauge.SetValue(63);
  constexpr int kPaints = 2000;
  const double start = WallSeconds();
  for (int i = 0; i < kPaints; ++i) {
    ::FillRect(dc, &all, white.get());
    PaintStripChart(dc, chartRect, chart);
    PaintBarGauge(dc, gaugeRect, gauge);
  }
  ::GdiFlush();
  const double perPaint = (WallSeconds() - start) / kPaints * 1e6;
  std::printf("paint: chart (5 lines x %d points) + gauge: %.1f us\n", graphLength, perPaint);
}

void IconFigures() {
  const double start = WallSeconds();
  TPercentageIconList numbers;
  numbers.SetFont(MenuFont());
  numbers.Build(16, 16);
  TColorBarIconList bars;
  bars.Build(16, 16);
  std::printf("icons: build both lists at 16x16 (%d + %d icons): %.1f ms\n", numbers.IconCount(),
              bars.IconCount(), (WallSeconds() - start) * 1e3);
  constexpr int kTakes = 5000;
  UniqueIcon icon;
  const double takeStart = WallSeconds();
  for (int i = 0; i < kTakes; ++i) numbers.GetIcon(i % 101, icon);
  std::printf("icons: take one icon (replacing the last): %.1f us\n", (WallSeconds() - takeStart) / kTakes * 1e6);

  // One tray readout as a sample makes it, with the real notification area: tip, icon
  // (a load wandering by a few per cent, so the entry often stays), update.
  TTaskbarNotifier owner([] {});
  TTrayIcon tray;
  tray.Initialize(owner.Window(), WM_APP + 1, L"Zembra", nullptr);
  tray.Show();
  constexpr int kSamples = 2000;
  for (const int spread : {5, 1}) {
    const double wallStart = WallSeconds();
    const double cpuStart = ProcessCpuSeconds();
    for (int i = 0; i < kSamples; ++i) {
      const int cpu = 20 + (i * 7) % spread;
      tray.SetTip(TrayTipText(cpu, 60));
      tray.SetIcon(bars, TrayIconIndex(bars.IconCount(), cpu));
      tray.Update();
    }
    std::printf("tray: one readout (tip, colour-bar icon, update), load %s: %.1f us wall, %.1f us own CPU\n",
                spread > 1 ? "changing every sample" : "steady", (WallSeconds() - wallStart) / kSamples * 1e6,
                std::max(0.0, ProcessCpuSeconds() - cpuStart) / kSamples * 1e6);
  }
  tray.Hide();
}

}  // namespace

int main() {
  PaintFigures(80);
  PaintFigures(1000);
  IconFigures();
  return 0;
}
