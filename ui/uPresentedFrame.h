#pragma once
// What the widget's window shows, as a copy of the pixels the painter last presented, so
// that a newly drawn frame goes to the window only where it differs: presenting costs a
// round trip to the window system (and, for a colour-keyed window, a scan of what it
// gets), while most samples change a few columns of the chart or nothing at all. Free of
// the platform: frames are 32-bit pixels, row 0 first.

#include <cstdint>
#include <vector>

#include "base/uGeometry.h"

class TPresentedFrame {
 public:
  // The window's pixels are unknown (hidden, resized, not painted yet): everything differs.
  void Forget();
  // The smallest rectangle holding every pixel of `frame` (width x height) that differs
  // from what is shown; all of it while the shown pixels are unknown or of another size,
  // empty when nothing differs.
  TRect Changed(const std::uint32_t* frame, int width, int height) const;
  // `area` of `frame` went to the window; a frame of another size than the one kept
  // starts a new copy, whose other pixels stay unknown.
  void Presented(const std::uint32_t* frame, int width, int height, const TRect& area);

 private:
  std::vector<std::uint32_t> shown_;
  std::vector<bool> knownRows_;  // per row: shown_ holds the whole row
  int width_ = 0;
  int height_ = 0;
};

// Moves the pixels of `area` in `frame` (`width` pixels a row) `shift` columns to the
// left; what moves out of the area's left edge is gone, and its last `shift` columns
// keep what they held, to be drawn again.
void ShiftFrameLeft(std::uint32_t* frame, int width, const TRect& area, int shift);
