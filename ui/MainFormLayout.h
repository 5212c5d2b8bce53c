#pragma once
// Where the widget's elements sit for a given window size. The elements are laid out at
// a design size of 257 by 105 and follow the window's edges when it is resized: the
// labels keep their centre's fraction of the width, the chart follows all four edges, the
// gauge and the Hide and Close buttons follow the right edge.
//
// The design is in pixels at 96 DPI. At another DPI every design position and size is
// scaled by dpi / 96 first (ScaleForDpi), then the window's edges are followed as above.

#include <cstdint>

#include "base/uGeometry.h"

constexpr std::int32_t kDesignDpi = 96;
constexpr std::int32_t kDesignWidth = 257;
constexpr std::int32_t kDesignHeight = 105;
// The start-up label leaves this much of the chart's left side (its axis) free.
constexpr std::int32_t kSplashSpacerWidth = 25;

// A design length (pixels at 96 DPI) at `dpi`, rounded to the nearest pixel; a DPI of 0
// or less is taken as the design's.
std::int32_t ScaleForDpi(std::int32_t designLength, std::int32_t dpi);
// The inverse: pixels at `dpi` as a design length, rounded to nearest.
std::int32_t DesignForDpi(std::int32_t pixels, std::int32_t dpi);

// The parts of the widget a mouse position can fall on.
enum class TWidgetPart {
  Surface,  // the window's own background: starts a drag
  Move,
  Menu,
  Hide,
  Close,
  CpuSpeedLabel,
  MemoryLabel,
  Chart,
  Gauge,
};

struct TMainFormLayout {
  TRect Move, Menu, Hide, Close;
  TRect CpuSpeedLabel, MemoryLabel;
  TRect Chart, Gauge;
  TRect Splash;  // the chart area right of the spacer
  friend bool operator==(const TMainFormLayout&, const TMainFormLayout&) = default;
};

// The layout for a client area of `width` by `height` pixels at `dpi`. With
// `hideBarGraph` the gauge is gone and the chart reaches the right edge; otherwise it
// ends where the gauge begins.
TMainFormLayout LayoutMainForm(std::int32_t width, std::int32_t height, bool hideBarGraph,
                               std::int32_t dpi = kDesignDpi);

// The two readouts placed by the width of their texts. They lie in the top row between
// the Menu and the Hide buttons (kReadoutMargin from them, whether the buttons show or
// not), at least
// kReadoutGap design pixels apart, each at its laid-out left edge where both fit so,
// else the two centred in the row as a pair; the clock speed alone is centred. `widths`
// holds the texts' widths in pixels at each face, largest first: the first face at which both fit is taken; when
// none does, the memory readout is left out and the clock speed takes the largest face
// at which it fits alone (the smallest when none does, clipped to the row).
constexpr std::int32_t kReadoutGap = 8;
constexpr std::int32_t kReadoutMargin = 2;  // from the buttons' boxes
struct TReadoutWidths {
  std::int32_t CpuSpeed = 0;
  std::int32_t Memory = 0;
};
struct TReadoutPlaces {
  int Face = 0;         // index into the widths
  bool Memory = false;  // the memory readout is shown
  TRect CpuSpeed, MemoryBox;
};
TReadoutPlaces PlaceReadouts(const TMainFormLayout& layout, const TReadoutWidths* widths, int faces,
                             bool memoryOn, std::int32_t dpi = kDesignDpi);

// Which part lies under (x, y). Buttons only count while `controlsVisible`, the labels only
// while shown, the gauge only while not hidden; hidden parts leave the surface beneath.
TWidgetPart HitTestMainForm(const TMainFormLayout& layout, std::int32_t x, std::int32_t y,
                            bool controlsVisible, bool memoryLabelVisible, bool hideBarGraph);
