#include "ui/uPlacement.h"

#include <algorithm>

namespace {

// Lower bound first, then upper: on a desktop narrower than the handle the upper bound
// wins, as the window must still start somewhere.
std::int32_t Bound(std::int32_t v, std::int32_t low, std::int32_t high) {
  return std::min(std::max(v, low), high);
}

}  // namespace

TScreenPoint PlaceWindowPosition(TScreenPoint stored, std::int32_t width, std::int32_t height,
                                 bool firstLaunch, std::int32_t screenWidth,
                                 std::int32_t screenHeight, const TScreenRect& desktop) {
  TScreenPoint p = stored;
  if (firstLaunch) {
    // C++ division truncates toward zero, as the placement rule wants.
    p.X = (screenWidth - width) / 2;
    p.Y = (screenHeight - height) / 2;
  }
  p.X = Bound(p.X, desktop.Left, desktop.Left + desktop.Width - kMoveHandleSize);
  p.Y = Bound(p.Y, desktop.Top, desktop.Top + desktop.Height - kMoveHandleSize);
  return p;
}

TScreenPoint PresetPosition(TLocationPreset preset, std::int32_t width, std::int32_t height,
                            const TScreenRect& workArea) {
  const std::int32_t left = workArea.Left;
  const std::int32_t top = workArea.Top;
  const std::int32_t right = workArea.Left + workArea.Width - width;
  const std::int32_t bottom = workArea.Top + workArea.Height - height;
  switch (preset) {
    case TLocationPreset::TopLeft: return {left, top};
    case TLocationPreset::TopRight: return {right, top};
    case TLocationPreset::BottomLeft: return {left, bottom};
    case TLocationPreset::BottomRight: return {right, bottom};
    case TLocationPreset::Center:
      return {workArea.Left + (workArea.Width - width) / 2, workArea.Top + (workArea.Height - height) / 2};
  }
  return {left, top};
}
