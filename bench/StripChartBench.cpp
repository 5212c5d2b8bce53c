// Cost of the chart's share of one sample: adding a point to each line of a full chart
// (trim at the front, append at the back), and mapping every point to pixels as a paint does.
#include <benchmark/benchmark.h>

#include <vector>

#include "ui/uStripChart.h"

namespace {

TStripChart FullChart(int graphLength, TChartSample& s, const std::vector<double>& loads) {
  TStripChart chart;
  s.ProcessorLoads = loads;
  s.ProcessorCount = 4;
  s.DisplayEachCpu = true;
  s.DisplayMemory = true;
  for (int x = 1; x <= graphLength; ++x) {
    s.X = x;
    chart.AddSample(s, graphLength);
  }
  return chart;
}

void BM_AddSampleToFullChart(benchmark::State& state) {
  const int graphLength = static_cast<int>(state.range(0));
  const std::vector<double> loads{10, 20, 30, 40};
  TChartSample s;
  TStripChart chart = FullChart(graphLength, s, loads);
  for (auto _ : state) {
    s.X += 1;
    chart.AddSample(s, graphLength);
    benchmark::DoNotOptimize(chart.Points(1).back());
  }
}
BENCHMARK(BM_AddSampleToFullChart)->Arg(80)->Arg(1000);

void BM_MapAllPoints(benchmark::State& state) {
  const int graphLength = static_cast<int>(state.range(0));
  const std::vector<double> loads{10, 20, 30, 40};
  TChartSample s;
  const TStripChart chart = FullChart(graphLength, s, loads);
  const TRect plot = ChartPlotArea(TRect::FromEdges(0, 24, 217, 100), 21, 13);
  for (auto _ : state) {
    const auto range = *chart.XRange();
    long sum = 0;
    for (int i = 0; i < TStripChart::kSeriesCount; ++i)
      for (const auto& p : chart.Points(i)) sum += ChartPixelX(p.X, range, plot) + ChartPixelY(p.Y, plot);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_MapAllPoints)->Arg(80)->Arg(1000);

// What a paint hands to GDI with the column reduction: at most four pixels a column, so
// the drawing is flat in GraphLength; finding the columns and their lowest and highest is
// one pass over the points. A line holds at most 100 points (UsableGraphLength); 1000
// and 65535 show the cost a hand-edited length would have if it were used unclamped.
void BM_ColumnPixels(benchmark::State& state) {
  const int graphLength = static_cast<int>(state.range(0));
  const std::vector<double> loads{10, 20, 30, 40};
  TChartSample s;
  TStripChart chart = FullChart(graphLength, s, loads);
  const TRect plot = ChartPlotArea(TRect::FromEdges(0, 24, 217, 100), 21, 13);
  std::vector<TPoint> out;
  std::size_t pixels = 0;
  for (auto _ : state) {
    const auto range = *chart.XRange();
    pixels = 0;
    for (int i = 0; i < TStripChart::kSeriesCount; ++i) {
      ChartColumnPixels(chart.Points(i), range, plot, out);
      pixels += out.size();
    }
    benchmark::DoNotOptimize(pixels);
  }
  state.counters["pixels"] = static_cast<double>(pixels);
}
BENCHMARK(BM_ColumnPixels)->Arg(80)->Arg(100)->Arg(1000)->Arg(65535);

}  // namespace
