#pragma once
// Where the widget and the side windows go on the screen: first-launch centring, keeping
// the widget on a monitor, the five location presets and a side window placed beside the
// widget. Plain arithmetic on rectangles and a list of monitors, so it can be checked
// without a screen.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/uGeometry.h"

// One monitor of the desktop, in virtual-desktop pixels: its whole rectangle, the part of
// it the taskbar and docked bars leave free, and its DPI (96 is 100 %).
struct TMonitor {
  TRect Bounds;
  TRect WorkArea;
  std::int32_t Dpi = 96;
  bool Primary = false;
};

enum class TLocationPreset : int { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3, Center = 4 };

// The monitor a window is on: the one whose rectangle holds most of it, or, when it is on
// none, the one nearest to it. `monitors` must not be empty.
std::size_t MonitorOfRect(const TRect& window, const std::vector<TMonitor>& monitors);

// Where a window at `window` must go to be found: unchanged while at least half of it lies
// on one monitor's work area; otherwise into the work area nearest to it, wholly inside
// when it fits there, with its top-left corner inside when it does not. An empty monitor
// list leaves the window where it is.
TPoint KeepOnMonitors(const TRect& window, const std::vector<TMonitor>& monitors);

// The position PlaceWindow gives the widget at each show, and after a change of the
// display layout. On first launch the window is centred on the primary monitor; then it
// is kept on the monitors (KeepOnMonitors).
TPoint PlaceWindowPosition(TPoint stored, std::int32_t width, std::int32_t height,
                                 bool firstLaunch, const std::vector<TMonitor>& monitors);

// The position of a `width` by `height` window in a corner or the centre of the work
// area. Measured from the work area's own edges, so a taskbar on the left or at the top
// does not push the window away from the corner the user chose.
TPoint PresetPosition(TLocationPreset preset, std::int32_t width, std::int32_t height,
                            const TRect& workArea);

// The gap left between the widget and a side window placed beside it.
constexpr std::int32_t kSideWindowGap = 8;

// Where a side window of `width` by `height` opens: centred on the work area, unless it
// would then cover the widget (`widget`; empty when the widget is hidden). It then goes
// beside the widget, on the first side of right, left, below and above where it lies
// wholly inside the work area, and stays centred when there is room on no side.
TPoint SideWindowPosition(const TRect& widget, std::int32_t width, std::int32_t height,
                                const TRect& workArea);

// Where a side window opens among windows already shown (`shown`: the widget and the side
// windows that are open; empty rectangles are passed over): centred on the work area when
// that covers none of them, else beside one of them (right, left, below, above, in the
// order given) where it covers none and lies wholly inside the work area. With room
// nowhere, the place of these that covers least, moved wholly into the work area.
TPoint SideWindowPositionAmong(const std::vector<TRect>& shown, std::int32_t width,
                                     std::int32_t height, const TRect& workArea);
