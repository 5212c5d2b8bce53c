#pragma once
// Where the widget goes on the screen: first-launch centring, keeping the Move handle on
// the desktop, and the five location presets. Plain arithmetic on rectangles, so it can
// be checked without a screen.

#include <cstdint>

struct TScreenRect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
};

struct TScreenPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
};

// The part of the window that must stay on the desktop: the Move handle's 20 by 20
// pixels at the window's origin, so a misplaced widget can always be dragged back.
constexpr std::int32_t kMoveHandleSize = 20;

enum class TLocationPreset : int { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3, Center = 4 };

// The position PlaceWindow gives the window at each show. On first launch the window is
// centred on the primary screen (`screenWidth` by `screenHeight`); then the position is
// bounded so that the Move handle lies on the virtual desktop (lower bound first).
TScreenPoint PlaceWindowPosition(TScreenPoint stored, std::int32_t width, std::int32_t height,
                                 bool firstLaunch, std::int32_t screenWidth,
                                 std::int32_t screenHeight, const TScreenRect& desktop);

// The position of a `width` by `height` window in a corner or the centre of the work
// area. Measured from the work area's own edges, so a taskbar on the left or at the top
// does not push the window away from the corner the user chose.
TScreenPoint PresetPosition(TLocationPreset preset, std::int32_t width, std::int32_t height,
                            const TScreenRect& workArea);
