#pragma once
// Points and rectangles in whole pixels, free of the platform: the widget's layout, the
// chart's plot area, the part of a frame that changed, windows and monitors on the
// desktop. base/uGeometry_win.h converts them to and from the system's RECT and POINT.

#include <cstdint>

struct TPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// A corner and a size; Right() and Bottom() are the first pixel past it, as in GDI.
struct TRect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;

  // The rectangle from `left` and `top` up to, not including, `right` and `bottom`.
  static constexpr TRect FromEdges(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    return {left, top, right - left, bottom - top};
  }
  std::int32_t Right() const { return Left + Width; }
  std::int32_t Bottom() const { return Top + Height; }
  bool Empty() const { return Width <= 0 || Height <= 0; }
  bool Contains(std::int32_t x, std::int32_t y) const {
    return x >= Left && x < Right() && y >= Top && y < Bottom();
  }
  friend bool operator==(const TRect&, const TRect&) = default;
};
