// Measuring program: the cost of one PresentSample of the widget with the paint it
// causes, on the real main window. Prints microseconds per sample for a few settings.
// Run it under Wine with scripts/wine-run.sh, or on Windows.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/uConfig.h"
#include "bench/win/BenchClock_win.h"
#include "sampling/uPerfLibLive.h"
#include "sampling/uThreads.h"
#include "ui/MainForm_win.h"
#include "ui/SideForms_win.h"

namespace {

void Pump() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

// Feeds `count` samples and paints after each one, as the hand-over does. A `steady`
// load keeps the tray's tip and picture unchanged from sample to sample.
double MeasurePresent(TForm_Main& form, ResourceSample& s, int count, bool steady = false) {
  const double start = WallSeconds();
  for (int i = 0; i < count; ++i) {
    ++s.Statistics.SampleCount;
    s.CpuLoad = steady ? 37 : (i * 7) % 101;
    for (std::size_t k = 0; k < s.ProcessorLoads.size(); ++k) s.ProcessorLoads[k] = (i * (k + 3)) % 101;
    s.MemoryLoad = steady ? 62 : 40 + i % 20;
    form.PresentSample(s);
    ::UpdateWindow(form.Handle());
  }
  return (WallSeconds() - start) / count * 1e6;
}

double MeasurePaintOnly(TForm_Main& form, int count) {
  const double start = WallSeconds();
  for (int i = 0; i < count; ++i) {
    ::InvalidateRect(form.Handle(), nullptr, FALSE);
    ::UpdateWindow(form.Handle());
  }
  return (WallSeconds() - start) / count * 1e6;
}

}  // namespace

int main() {
  SetLoadMeterPlatform(DefaultPerfPlatform());
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  ConfigFileName = std::filesystem::path(temp) / L"ZembraWidgetBench.ini";
  std::filesystem::remove(ConfigFileName);
  TSideForms sides(::GetModuleHandleW(nullptr));  // never made: the bench opens none
  const std::unique_ptr<TForm_Main> form = TForm_Main::Create(::GetModuleHandleW(nullptr), sides);
  if (!form || !form->Handle()) {
    std::printf("the widget could not be created\n");
    return 1;
  }
  WriteShared<&TConfig::Rate>(2000);  // the monitor's own samples stay out of the way
  Pump();

  constexpr int kSamples = 2000;
  ResourceSample s;
  s.ProcessorCount = 4;
  s.ProcessorLoads.assign(4, 0.0);
  s.TotalMemoryMB = 8192;
  s.UsedMemoryMB = 4096;

  struct Case {
    const char* name;
    bool eachCpu, hideTray, numeric;
    int graphLength;
    bool steady;
  };
  const Case cases[] = {
      {"default: 1 line + memory, colour-bar tray icon", false, false, false, 80, false},
      {"numeric tray icon", false, false, true, 80, false},
      {"steady load: tray tip and picture unchanged", false, false, true, 80, true},
      {"no tray readout (HideTrayWhenVisible)", false, true, false, 80, false},
      {"4 processor lines + memory, 100 points, tray", true, false, false, 100, false},
  };
  std::printf("PresentSample with its paint, %d samples each (microseconds per sample)\n", kSamples);
  for (const Case& c : cases) {
    Config.DisplayEachCPU = c.eachCpu;
    Config.HideTrayWhenVisible = c.hideTray;
    Config.NumericTrayIcons = c.numeric;
    Config.GraphLength = static_cast<std::uint16_t>(c.graphLength);
    form->ClearAllSeries();
    MeasurePresent(*form, s, c.graphLength);  // fill the lines first
    const double us = MeasurePresent(*form, s, kSamples, c.steady);
    std::printf("  %-50s %8.1f\n", c.name, us);
    Pump();
  }
  std::printf("  %-50s %8.1f\n", "paint alone (full lines)", MeasurePaintOnly(*form, kSamples));
  ::DestroyWindow(form->Handle());
  Pump();
  std::filesystem::remove(ConfigFileName);
  return 0;
}
