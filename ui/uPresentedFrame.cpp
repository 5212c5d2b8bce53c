#include "ui/uPresentedFrame.h"

#include <algorithm>
#include <cstring>

void TPresentedFrame::Forget() {
  shown_.clear();
  knownRows_.clear();
  width_ = height_ = 0;
}

TRect TPresentedFrame::Changed(const std::uint32_t* frame, int width, int height) const {
  const TRect all{0, 0, width, height};
  if (width <= 0 || height <= 0) return {};
  if (width != width_ || height != height_) return all;
  int left = width, top = height, right = 0, bottom = 0;
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* row = frame + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    const std::uint32_t* seen = shown_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    if (!knownRows_[static_cast<std::size_t>(y)]) {
      left = 0;
      top = std::min(top, y);
      right = width;
      bottom = y + 1;
      continue;
    }
    if (std::memcmp(row, seen, static_cast<std::size_t>(width) * sizeof *row) == 0) continue;
    int first = 0;
    while (row[first] == seen[first]) ++first;
    int end = width;
    while (row[end - 1] == seen[end - 1]) --end;
    left = std::min(left, first);
    right = std::max(right, end);
    top = std::min(top, y);
    bottom = y + 1;
  }
  const TRect r = TRect::FromEdges(left, top, right, bottom);
  return r.Empty() ? TRect{} : r;
}

void TPresentedFrame::Presented(const std::uint32_t* frame, int width, int height, const TRect& area) {
  if (width <= 0 || height <= 0) return;
  if (width != width_ || height != height_) {
    shown_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    knownRows_.assign(static_cast<std::size_t>(height), false);
    width_ = width;
    height_ = height;
  }
  const int left = std::clamp(area.Left, 0, width), right = std::clamp(area.Right(), 0, width);
  const int top = std::clamp(area.Top, 0, height), bottom = std::clamp(area.Bottom(), 0, height);
  if (right <= left) return;
  for (int y = top; y < bottom; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(left);
    std::memcpy(shown_.data() + at, frame + at, static_cast<std::size_t>(right - left) * sizeof *frame);
    // A row is known once all of it was presented since the copy began.
    if (left == 0 && right == width) knownRows_[static_cast<std::size_t>(y)] = true;
  }
}

void ShiftFrameLeft(std::uint32_t* frame, int width, const TRect& area, int shift) {
  const int moved = area.Width - shift;
  if (shift <= 0 || moved <= 0) return;
  for (int y = area.Top; y < area.Bottom(); ++y) {
    std::uint32_t* row = frame + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    std::memmove(row + area.Left, row + area.Left + shift, static_cast<std::size_t>(moved) * sizeof *row);
  }
}
