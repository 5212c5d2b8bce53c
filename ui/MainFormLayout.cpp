#include "ui/MainFormLayout.h"

#include <algorithm>

namespace {

// Design rectangles at 257 by 105. The labels autosize to their text in a bold 8-point
// font; these boxes hold the longest texts they show ("99,999 MHz", "99,999 MB").
constexpr TRect kCpuSpeedLabel{64, 5, 76, 14};
constexpr TRect kMemoryLabel{146, 5, 70, 14};
constexpr TRect kChart{0, 24, 217, 76};
constexpr TRect kGauge{217, 26, 32, 73};
constexpr TRect kMove{0, 0, 20, 20};
constexpr TRect kMenu{21, 0, 16, 20};
constexpr TRect kHide{220, 0, 16, 20};
constexpr TRect kClose{237, 0, 20, 20};

// Edges are scaled, not sizes, so that boxes touching at the design size still touch.
TRect Scaled(const TRect& design, std::int32_t dpi) {
  const std::int32_t left = ScaleForDpi(design.Left, dpi);
  const std::int32_t top = ScaleForDpi(design.Top, dpi);
  return {left, top, ScaleForDpi(design.Right(), dpi) - left, ScaleForDpi(design.Bottom(), dpi) - top};
}

// Anchored left and right: the box keeps its centre's share of the width.
TRect KeepCentreFraction(const TRect& design, std::int32_t width, std::int32_t designWidth) {
  TRect b = design;
  const std::int32_t designCentre2 = 2 * design.Left + design.Width;  // twice the centre
  const std::int32_t centre = designCentre2 * width / (2 * designWidth);
  b.Left = centre - design.Width / 2;
  return b;
}

// Anchored to the right edge only: keeps its distance from it.
TRect KeepRightDistance(const TRect& design, std::int32_t width, std::int32_t designWidth) {
  TRect b = design;
  b.Left = width - (designWidth - design.Left);
  return b;
}

}  // namespace

std::int32_t ScaleForDpi(std::int32_t designLength, std::int32_t dpi) {
  if (dpi <= 0) return designLength;
  const std::int64_t scaled2 = 2LL * designLength * dpi;
  // Rounded half away from zero, for negative lengths as well.
  const std::int64_t q = (scaled2 + (scaled2 >= 0 ? kDesignDpi : -kDesignDpi)) / (2 * kDesignDpi);
  return static_cast<std::int32_t>(q);
}

std::int32_t DesignForDpi(std::int32_t pixels, std::int32_t dpi) {
  if (dpi <= 0) return pixels;
  const std::int64_t design2 = 2LL * pixels * kDesignDpi;
  const std::int64_t q = (design2 + (design2 >= 0 ? dpi : -dpi)) / (2LL * dpi);
  return static_cast<std::int32_t>(q);
}

TMainFormLayout LayoutMainForm(std::int32_t width, std::int32_t height, bool hideBarGraph, std::int32_t dpi) {
  const std::int32_t designWidth = ScaleForDpi(kDesignWidth, dpi);
  const std::int32_t designHeight = ScaleForDpi(kDesignHeight, dpi);
  const TRect gauge = Scaled(kGauge, dpi);
  const TRect chart = Scaled(kChart, dpi);
  TMainFormLayout l;
  l.Move = Scaled(kMove, dpi);
  l.Menu = Scaled(kMenu, dpi);
  l.Hide = KeepRightDistance(Scaled(kHide, dpi), width, designWidth);
  l.Close = KeepRightDistance(Scaled(kClose, dpi), width, designWidth);
  l.CpuSpeedLabel = KeepCentreFraction(Scaled(kCpuSpeedLabel, dpi), width, designWidth);
  l.MemoryLabel = KeepCentreFraction(Scaled(kMemoryLabel, dpi), width, designWidth);

  // The gauge follows top, right and bottom: same width, height grows with the window.
  l.Gauge = KeepRightDistance(gauge, width, designWidth);
  l.Gauge.Height = height - gauge.Top - (designHeight - gauge.Bottom());

  // The chart follows all four edges; its right end is the gauge's left edge, or the
  // window's edge when the gauge is hidden.
  l.Chart = chart;
  l.Chart.Height = height - chart.Top - (designHeight - chart.Bottom());
  l.Chart.Width = hideBarGraph ? width - chart.Left : l.Gauge.Left;

  const std::int32_t spacer = ScaleForDpi(kSplashSpacerWidth, dpi);
  l.Splash = l.Chart;
  l.Splash.Left += spacer;
  l.Splash.Width -= spacer;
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

TReadoutPlaces PlaceReadouts(const TMainFormLayout& l, const TReadoutWidths* widths, int faces, bool memoryOn,
                             std::int32_t dpi) {
  const std::int32_t margin = ScaleForDpi(kReadoutMargin, dpi);
  const std::int32_t left = l.Menu.Right() + margin;
  const std::int32_t right = l.Hide.Left - margin;
  const std::int32_t gap = ScaleForDpi(kReadoutGap, dpi);
  TReadoutPlaces p;
  p.CpuSpeed = l.CpuSpeedLabel;
  p.MemoryBox = l.MemoryLabel;
  if (faces <= 0) return p;
  if (memoryOn) {
    for (int f = 0; f < faces; ++f) {
      const std::int32_t wc = widths[f].CpuSpeed, wm = widths[f].Memory;
      if (wc + gap + wm > right - left) continue;
      // Each at its own left edge, kept inside the row, the memory figure pushed right of
      // the clock speed and, at the row's end, both pushed back left.
      std::int32_t cpu = std::max(l.CpuSpeedLabel.Left, left);
      std::int32_t mem = std::max(l.MemoryLabel.Left, cpu + wc + gap);
      if (mem + wm > right) {
        // Moved off their places anyway: the pair in the middle of the row.
        cpu = left + (right - left - (wc + gap + wm)) / 2;
        mem = cpu + wc + gap;
      }
      p.Face = f;
      p.Memory = true;
      p.CpuSpeed = {cpu, l.CpuSpeedLabel.Top, wc, l.CpuSpeedLabel.Height};
      p.MemoryBox = {mem, l.MemoryLabel.Top, wm, l.MemoryLabel.Height};
      return p;
    }
  }
  int f = 0;
  while (f + 1 < faces && widths[f].CpuSpeed > right - left) ++f;
  const std::int32_t wc = std::min(widths[f].CpuSpeed, right - left);
  p.Face = f;
  p.CpuSpeed = {left + (right - left - wc) / 2, l.CpuSpeedLabel.Top, wc, l.CpuSpeedLabel.Height};
  p.MemoryBox = {p.CpuSpeed.Right(), l.MemoryLabel.Top, 0, l.MemoryLabel.Height};
  return p;
}
