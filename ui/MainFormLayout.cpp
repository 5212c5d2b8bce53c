#include "ui/MainFormLayout.h"

namespace {

// Design rectangles at 257 by 105. The labels autosize to their text in a bold 8-point
// font; these boxes hold the longest texts they show ("99,999 MHz", "99,999 MB").
constexpr TBox kCpuSpeedLabel{64, 5, 76, 14};
constexpr TBox kMemoryLabel{146, 5, 70, 14};
constexpr TBox kChart{0, 24, 217, 76};
constexpr TBox kGauge{217, 26, 32, 73};
constexpr TBox kMove{0, 0, 20, 20};
constexpr TBox kMenu{21, 0, 16, 20};
constexpr TBox kHide{220, 0, 16, 20};
constexpr TBox kClose{237, 0, 20, 20};

// Anchored left and right: the box keeps its centre's share of the width.
TBox KeepCentreFraction(const TBox& design, std::int32_t width) {
  TBox b = design;
  const std::int32_t designCentre2 = 2 * design.Left + design.Width;  // twice the centre
  const std::int32_t centre = designCentre2 * width / (2 * kDesignWidth);
  b.Left = centre - design.Width / 2;
  return b;
}

// Anchored to the right edge only: keeps its distance from it.
TBox KeepRightDistance(const TBox& design, std::int32_t width) {
  TBox b = design;
  b.Left = width - (kDesignWidth - design.Left);
  return b;
}

}  // namespace

TMainFormLayout LayoutMainForm(std::int32_t width, std::int32_t height, bool hideBarGraph) {
  TMainFormLayout l;
  l.Move = kMove;
  l.Menu = kMenu;
  l.Hide = KeepRightDistance(kHide, width);
  l.Close = KeepRightDistance(kClose, width);
  l.CpuSpeedLabel = KeepCentreFraction(kCpuSpeedLabel, width);
  l.MemoryLabel = KeepCentreFraction(kMemoryLabel, width);

  // The gauge follows top, right and bottom: same width, height grows with the window.
  l.Gauge = KeepRightDistance(kGauge, width);
  l.Gauge.Height = height - kGauge.Top - (kDesignHeight - kGauge.Bottom());

  // The chart follows all four edges; its right end is the gauge's left edge, or the
  // window's edge when the gauge is hidden.
  l.Chart = kChart;
  l.Chart.Height = height - kChart.Top - (kDesignHeight - kChart.Bottom());
  l.Chart.Width = hideBarGraph ? width - kChart.Left : l.Gauge.Left;

  l.Splash = l.Chart;
  l.Splash.Left += kSplashSpacerWidth;
  l.Splash.Width -= kSplashSpacerWidth;
  return l;
}

TWidgetPart HitTestMainForm(const TMainFormLayout& layout, std::int32_t x, std::int32_t y,
                            bool controlsVisible, bool memoryLabelVisible, bool hideBarGraph) {
  if (controlsVisible) {
    if (layout.Move.Contains(x, y)) return TWidgetPart::Move;
    if (layout.Menu.Contains(x, y)) return TWidgetPart::Menu;
    if (layout.Hide.Contains(x, y)) return TWidgetPart::Hide;
    if (layout.Close.Contains(x, y)) return TWidgetPart::Close;
  }
  if (layout.CpuSpeedLabel.Contains(x, y)) return TWidgetPart::CpuSpeedLabel;
  if (memoryLabelVisible && layout.MemoryLabel.Contains(x, y)) return TWidgetPart::MemoryLabel;
  if (!hideBarGraph && layout.Gauge.Contains(x, y)) return TWidgetPart::Gauge;
  if (layout.Chart.Contains(x, y)) return TWidgetPart::Chart;
  return TWidgetPart::Surface;
}
