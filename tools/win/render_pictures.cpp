// Writes pictures of the widget's chart and gauge and of the tray icons as BMP files, for
// a look by eye: widget.bmp (the key colour white), widget-on-desktop.bmp (the key colour
// cut out onto a desktop blue) and icons.bmp (percentage and colour-bar icons at 64 px).
//   render_pictures [folder]     (default: the current folder)
// Run it under Wine with scripts/wine-run.sh; exits 1 when a file cannot be written.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/win/DibCanvas_win.h"
#include "ui/uBarGauge_win.h"
#include "ui/uDrawnIcons_win.h"
#include "ui/uStripChart_win.h"

namespace {

constexpr COLORREF kKey = RGB(255, 255, 255);  // the window colour, which is the colour key
constexpr RECT kChartRect{0, 24, 217, 100};
constexpr RECT kGaugeRect{217, 26, 249, 99};

TStripChart SampleChart() {
  TStripChart chart;
  chart.SetColor(0, RGB(0xA6, 0xCA, 0xF0));  // memory
  chart.SetColor(1, RGB(0x00, 0x00, 0x80));
  chart.SetColor(2, RGB(0xC0, 0x00, 0x00));
  chart.SetColor(3, RGB(0x00, 0x80, 0x00));
  chart.SetColor(4, RGB(0xFF, 0x80, 0x00));
  chart.SetLineWidth(2);
  std::vector<double> loads(4);
  TChartSample s;
  s.ProcessorCount = 4;
  s.DisplayEachCpu = true;
  s.DisplayMemory = true;
  for (int x = 1; x <= 120; ++x) {
    for (int k = 0; k < 4; ++k) loads[static_cast<std::size_t>(k)] = 50 + 40 * std::sin(x * 0.08 + k * 1.3) * (k ? 0.6 : 1.0);
    s.X = x;
    s.ProcessorLoads = loads;
    s.MemoryLoad = 62;
    chart.AddSample(s, 80);
  }
  return chart;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : ".";
  ::CreateDirectoryA(folder.c_str(), nullptr);
  bool ok = true;

  TDibCanvas widget(257, 105, kKey);
  TStripChart chart = SampleChart();
  UniqueFont font = WidgetFont(false);
  UniqueFont bold = WidgetFont(true);
  PaintStripChart(widget.Dc(), kChartRect, chart, font.get());
  TBarGauge gauge;
  gauge.SetValue(63);
  PaintBarGauge(widget.Dc(), kGaugeRect, gauge, bold.get());
  ok = widget.Save(folder + "/widget.bmp") && ok;
  widget.Replace(kKey, RGB(0x3A, 0x6E, 0xA5));  // as on a desktop, the key colour cut out
  ok = widget.Save(folder + "/widget-on-desktop.bmp") && ok;

  TDibCanvas icons(16 * 4 * 12 + 11 * 4, 2 * 64 + 12, RGB(0x80, 0x80, 0x80));
  TPercentageIconList numbers;
  numbers.SetFont(MenuFont());
  numbers.Build(16, 16);
  TColorBarIconList bars;
  bars.Build(16, 16);
  const int numberIndexes[] = {0, 5, 8, 10, 37, 50, 88, 99, 100};
  const int barIndexes[] = {0, 1, 3, 6, 7, 9, 11, 12, 14, 16};
  int x = 0;
  for (int n : numberIndexes) {
    UniqueIcon icon;
    numbers.GetIcon(n, icon);
    ::DrawIconEx(icons.Dc(), x, 4, icon.get(), 64, 64, 0, nullptr, DI_NORMAL);
    x += 68;
  }
  x = 0;
  for (int n : barIndexes) {
    UniqueIcon icon;
    bars.GetIcon(n, icon);
    ::DrawIconEx(icons.Dc(), x, 72, icon.get(), 64, 64, 0, nullptr, DI_NORMAL);
    x += 68;
  }
  ok = icons.Save(folder + "/icons.bmp") && ok;
  if (!ok) {
    std::fprintf(stderr, "render_pictures: cannot write the pictures into %s\n", folder.c_str());
    return 1;
  }
  std::printf("widget.bmp, widget-on-desktop.bmp and icons.bmp written into %s\n", folder.c_str());
  return 0;
}
